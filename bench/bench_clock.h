// Timing helpers shared by the benchmarks: a monotonic clock in seconds and
// the median of repeated samples (robust against a noisy, shared machine).
#pragma once
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace quil::bench {

inline double seconds() {
  static const LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return double(t.QuadPart) / double(frequency.QuadPart);
}

inline double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Keeps the compiler from dropping work whose result it can see through.
inline void keep(void* p) { asm volatile("" : : "r"(p) : "memory"); }

// Reads "--ops N" and "--reps R" from the command line into *ops and *reps
// (left as they are when absent). False, after printing the usage line of
// `program`, when they make no sense.
inline bool parseOpsAndReps(int argc, char** argv, const char* program, uint32_t* ops, int* reps) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--ops")
      *ops = uint32_t(std::strtoul(argv[i + 1], nullptr, 10));
    else if (a == "--reps")
      *reps = std::atoi(argv[i + 1]);
  }
  if (*ops >= 10 && *reps >= 1) return true;
  std::fprintf(stderr, "usage: %s [--ops N] [--reps R]\n", program);
  return false;
}

}  // namespace quil::bench
