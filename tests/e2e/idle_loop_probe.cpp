// A Windows program that keeps the run-time's main loop going with one
// periodic task of period 100 units (1.6 s) and a window layer that reports
// a window open for the given number of seconds, then writes how often the
// task ran to "runs.txt". The end-to-end test measures its processor time
// from outside: an idle application must not poll.
//
//   idle_loop_probe SECONDS
#include <windows.h>

#include <cstdlib>
#include <string>

#include "runtime/core/block_allocator.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/loop_services.h"
#include "runtime/core/periodic_tasks.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
  const DWORD seconds = DWORD(std::atoi(commandLine));
  quil::initBlockAllocator();
  const DWORD start = GetTickCount();
  quil::WindowLayerHooks hooks;
  hooks.anyWindowOpen = [&] { return GetTickCount() - start < seconds * 1000; };
  quil::setWindowLayerHooks(hooks);
  int runs = 0;
  quil::runLoopTasks().add(100, [&] { ++runs; });
  RuntimeRun();
  const std::string text = std::to_string(runs);
  HANDLE h = CreateFileA("runs.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD put = 0;
  WriteFile(h, text.data(), DWORD(text.size()), &put, nullptr);
  CloseHandle(h);
  return 0;
}
