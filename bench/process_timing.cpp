/*
 * Times whole processes and code in this process. now() divides the performance counter by its
 * frequency, timeProcess starts a child program and measures wall time until it ends or is killed
 * at the timeout, and summarize reduces the collected samples to median, mean and minimum.
 */
#include "process_timing.h"

#include <algorithm>
#include <numeric>

namespace quil::bench {

double now() {
  // The frequency is queried once, on the first call, and reused by every later call.
  static const double frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return double(f.QuadPart);
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return double(t.QuadPart) / frequency;
}

bool timeProcess(const Program& program, DWORD timeoutMs, double* seconds, std::string* error) {
  // The quoted path goes in a writable string because CreateProcessA takes its command line as a
  // non-const buffer.
  std::string commandLine = "\"" + program.exe + "\"";
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  // The clock starts before CreateProcessA, so process creation counts in the measured time.
  const double start = now();
  // No inherited handles: the child must not hold the benchmark's output.
  if (!CreateProcessA(program.exe.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                      program.folder.c_str(), &si, &pi)) {
    *error = program.label + ": cannot start " + program.exe + " (error " +
             std::to_string(GetLastError()) + ")";
    return false;
  }
  const DWORD waited = WaitForSingleObject(pi.hProcess, timeoutMs);
  *seconds = now() - start;
  DWORD code = 0;
  bool ok = true;
  if (waited != WAIT_OBJECT_0) {
    // A child still running at the timeout is killed and then waited for, so its handles are
    // closed only after it has ended.
    TerminateProcess(pi.hProcess, 1);
    WaitForSingleObject(pi.hProcess, INFINITE);
    *error = program.label + ": did not end within " + std::to_string(timeoutMs) +
             " ms (a load failure shows a message box and waits)";
    ok = false;
  } else if (!GetExitCodeProcess(pi.hProcess, &code) || code != 0) {
    *error = program.label + ": ended with code " + std::to_string(code);
    ok = false;
  }
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return ok;
}

Summary summarize(std::vector<double> samples) {
  Summary s;
  // With no samples, all three figures stay 0.
  if (samples.empty()) return s;
  std::sort(samples.begin(), samples.end());
  const size_t n = samples.size();
  // For sorted samples {1, 2, 3, 5} the median is (2 + 3) / 2 = 2.5; for {1, 2, 3} it is
  // samples[1] = 2.
  s.median = n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
  s.mean = std::accumulate(samples.begin(), samples.end(), 0.0) / double(n);
  s.min = samples.front();
  return s;
}

}  // namespace quil::bench
