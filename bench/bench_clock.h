// Timing helpers shared by the benchmarks: a monotonic clock in seconds and
// the median of repeated samples (robust against a noisy, shared machine).
#pragma once
#include <windows.h>

#include <algorithm>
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

}  // namespace quil::bench
