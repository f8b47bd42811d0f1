/*
 * Lets tests answer a child process's message boxes while it runs. runProgram polls the process
 * every 20 ms. On each round it lists the process's visible dialog-class top-level windows through
 * findDialogs and collectDialog. For each box not yet seen, it reads the caption and text, records
 * them, and clicks the button the answer callback picks. A set of handles makes sure each box is
 * answered only once. On a time-out the process is terminated before its exit code is read.
 */
#include "program_driver.h"

#include <set>

namespace quil::testing {

namespace {

struct DialogSearch {
  DWORD processId;
  std::vector<HWND> found;
};

BOOL CALLBACK collectDialog(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<DialogSearch*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  // Class names longer than the buffer are cut short and so never match "#32770".
  char cls[16] = {};
  if (pid == search->processId && IsWindowVisible(window) &&
      GetClassNameA(window, cls, sizeof cls) && lstrcmpA(cls, "#32770") == 0)
    search->found.push_back(window);
  return TRUE;
}

std::string windowText(HWND window) {
  if (!window) return "";
  const int n = GetWindowTextLengthA(window);
  // One extra byte for the terminator; the string is then cut to the count actually copied.
  std::string s(size_t(n) + 1, '\0');
  s.resize(size_t(GetWindowTextA(window, &s[0], n + 1)));
  return s;
}

}  // namespace

std::vector<HWND> findDialogs(DWORD processId) {
  DialogSearch search{processId, {}};
  EnumWindows(collectDialog, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

SeenMessageBox readMessageBox(HWND box) {
  // 0xFFFF is the id of the static control holding a message box's text.
  return SeenMessageBox{windowText(box), windowText(GetDlgItem(box, 0xFFFF))};
}

bool pressButton(HWND dialog, int buttonId) {
  HWND button = GetDlgItem(dialog, buttonId);
  if (!button) return false;
  SendMessageA(button, BM_CLICK, 0, 0);
  return true;
}

ProgramRun runProgram(const std::string& commandLine, const std::string& folder, DWORD timeoutMs,
                      BoxAnswer answer) {
  ProgramRun run;
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  std::string line = commandLine;  // CreateProcess may write into it
  if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr,
                      folder.empty() ? nullptr : folder.c_str(), &si, &pi))
    return run;
  run.started = true;

  std::set<HWND> answered;
  const DWORD start = GetTickCount();
  for (;;) {
    if (WaitForSingleObject(pi.hProcess, 20) == WAIT_OBJECT_0) {
      run.exited = true;
      break;
    }
    // Unsigned subtraction keeps the elapsed time right even when the tick count wraps.
    if (GetTickCount() - start > timeoutMs) break;
    for (HWND box : findDialogs(pi.dwProcessId)) {
      if (answered.count(box)) continue;
      // Let the box finish creating its controls before reading it.
      if (!GetDlgItem(box, IDOK) && !GetDlgItem(box, IDCANCEL)) continue;
      SeenMessageBox seen = readMessageBox(box);
      run.boxes.push_back(seen);
      answered.insert(box);
      // With no callback every box gets OK.
      pressButton(box, answer ? answer(seen) : IDOK);
    }
  }
  if (!run.exited) {
    TerminateProcess(pi.hProcess, 99);
    // Waiting lets the exit code read below be 99 rather than the still-running code.
    WaitForSingleObject(pi.hProcess, 5000);
  }
  GetExitCodeProcess(pi.hProcess, &run.exitCode);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return run;
}

}  // namespace quil::testing
