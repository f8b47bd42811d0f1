// The program's Windows entry point.
#include <windows.h>
#include <commctrl.h>

#include "command_line.h"
#include "image_loader.h"
#include "runtime/core/block_allocator.h"
#include "runtime/core/process_state.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  quil::gProcess.instance = instance;
  // The arguments as the process received them: the C library's own
  // argument pointer has leading spaces removed, which would make a command
  // line of spaces look empty.
  quil::gProcess.commandLine = quil::argumentsOf(GetCommandLineA());
  InitCommonControls();
  quil::initBlockAllocator();
  quil::loadAndRunApplication();
  return 0;  // the exit code is 0 on every path
}
