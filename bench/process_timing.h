// Wall-clock timing of whole processes and of code in this process, with
// the performance counter, and the summary figures the benchmark prints.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace quil::bench {

// Seconds on the performance counter since an arbitrary origin.
double now();

// A program started as a user would: its path, and the folder it starts in.
struct Program {
  std::string label;
  std::string exe;
  std::string folder;
};

// Starts the program with CreateProcess and waits for it to end. Returns the
// wall time from just before the start to the end in *seconds; false with the
// reason in *error when it cannot start, does not end within timeoutMs (a
// load failure waits on a message box) or ends with a non-zero code.
bool timeProcess(const Program& program, DWORD timeoutMs, double* seconds, std::string* error);

struct Summary {
  double median = 0, mean = 0, min = 0;
};
Summary summarize(std::vector<double> samples);

}  // namespace quil::bench
