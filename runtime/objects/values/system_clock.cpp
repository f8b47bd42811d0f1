#include "system_clock.h"

#include <windows.h>
#include <mmsystem.h>

namespace quil {

uint32_t systemMilliseconds() { return timeGetTime(); }

double systemMicroseconds() {
  static const int64_t frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return int64_t(f.QuadPart);
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  // Whole seconds and the rest scaled apart, so that nothing overflows.
  const int64_t c = now.QuadPart;
  return double(c / frequency * 1000000 + c % frequency * 1000000 / frequency);
}

}  // namespace quil
