// The baseline of the load-and-link benchmark: a Windows GUI program that
// does nothing. Built and linked like quilrun (WIN32 subsystem, static C++
// run-time), so that starting it costs what starting any such program costs
// and nothing of the run-time's own work.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return 0; }
