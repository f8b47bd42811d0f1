/*
 * Registers the run-time's two window classes once per process: the static flag is set before
 * registering, so later calls return at once. Only the top-level class gets an icon; each class
 * has its own window procedure.
 */
#include "window_classes.h"

#include <windows.h>

#include "runtime/core/process_state.h"
#include "window_procedures.h"

namespace quil {

void registerWindowClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  WNDCLASSA window = {};
  window.style = CS_HREDRAW | CS_VREDRAW;
  window.lpfnWndProc = topLevelWindowProcedure;
  window.cbWndExtra = 4;
  window.hInstance = gProcess.instance;
  window.hIcon = LoadIconA(gProcess.instance, MAKEINTRESOURCEA(102));
  window.lpszClassName = "KQWindow";
  RegisterClassA(&window);

  WNDCLASSA pane = {};
  pane.style = CS_HREDRAW | CS_VREDRAW;
  pane.lpfnWndProc = paneWindowProcedure;
  pane.cbWndExtra = 4;
  pane.hInstance = gProcess.instance;
  pane.lpszClassName = "KQ_Pane";
  RegisterClassA(&pane);
}

}  // namespace quil
