// Drives a program the way a person would: starts it, watches for the
// message boxes it shows, reads each one's text and presses a button, and
// waits for it to end. Tests of loading failures, failure reports and dialogs
// use it to see exactly what a user would see.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace quil::testing {

struct SeenMessageBox {
  std::string caption;
  std::string text;  // the static control with id 0xFFFF
};

struct ProgramRun {
  bool started = false;
  bool exited = false;  // false: still running at the time-out, then terminated
  DWORD exitCode = 0;
  std::vector<SeenMessageBox> boxes;
};

// Which button to press on a message box: IDOK, IDCANCEL, IDYES...
using BoxAnswer = std::function<int(const SeenMessageBox&)>;

// Runs `commandLine` in `folder` until it ends or `timeoutMs` passes,
// answering every message box of the process with `answer` (OK by default).
ProgramRun runProgram(const std::string& commandLine, const std::string& folder,
                      DWORD timeoutMs = 20000, BoxAnswer answer = nullptr);

// The visible dialog-class ("#32770") top-level windows of a process.
std::vector<HWND> findDialogs(DWORD processId);

// Reads a message box; presses one of its buttons.
SeenMessageBox readMessageBox(HWND box);
bool pressButton(HWND dialog, int buttonId);

}  // namespace quil::testing
