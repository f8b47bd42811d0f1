// The program's Windows entry point.
#include <windows.h>
#include <commctrl.h>

#include "block_allocator.h"
#include "image_loader.h"
#include "process_state.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
  quil::gProcess.instance = instance;
  quil::gProcess.commandLine = commandLine ? commandLine : "";
  InitCommonControls();
  quil::initBlockAllocator();
  quil::loadAndRunApplication();
  return 0;  // the exit code is 0 on every path
}
