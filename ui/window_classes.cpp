#include "window_classes.h"

#include <windows.h>

#include "runtime/core/process_state.h"

namespace quil {

void registerWindowClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  // The window procedures that turn messages into the language's events
  // belong to the window layer; until it exists the classes process
  // messages the default way.
  WNDCLASSA window = {};
  window.style = CS_HREDRAW | CS_VREDRAW;
  window.lpfnWndProc = DefWindowProcA;
  window.cbWndExtra = 4;
  window.hInstance = gProcess.instance;
  window.hIcon = LoadIconA(gProcess.instance, MAKEINTRESOURCEA(102));
  window.lpszClassName = "KQWindow";
  RegisterClassA(&window);

  WNDCLASSA pane = {};
  pane.style = CS_HREDRAW | CS_VREDRAW;
  pane.lpfnWndProc = DefWindowProcA;
  pane.cbWndExtra = 4;
  pane.hInstance = gProcess.instance;
  pane.lpszClassName = "KQ_Pane";
  RegisterClassA(&pane);
}

}  // namespace quil
