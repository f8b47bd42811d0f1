// The system's time since start-up. The multimedia timer counts whole
// milliseconds (the tick counter moves in 16 ms steps under some systems);
// the performance counter resolves well under a microsecond.
#pragma once
#include <cstdint>

namespace quil {

// Milliseconds since start-up, wrapping at 2^32: the same count the periodic
// tasks run on.
uint32_t systemMilliseconds();

// Microseconds since start-up, from the performance counter.
double systemMicroseconds();

}  // namespace quil
