// The clock entry points.
#include "runtime/core/entry_points.h"
#include "system_clock.h"

extern "C" {

// Sixteen-millisecond units, the time base of the run-time's periodic tasks.
int32_t __cdecl RuntimeTicks(void) { return int32_t(quil::systemMilliseconds() >> 4); }

// Microseconds rather than milliseconds times 1000: the same origin, finer
// steps.
double __cdecl RuntimeMicroseconds(void) { return quil::systemMicroseconds(); }

}  // extern "C"
