// rnd, the language's random numbers.
#include "random_number.h"
#include "runtime/core/entry_points.h"
#include "system_clock.h"

extern "C" {

// 20 random bits as a double in [0, 1); the first call seeds the generator
// from the millisecond counter.
double __cdecl rnd(void) {
  using namespace quil;
  if (!randomSeeded()) seedRandom(systemMilliseconds());
  return nextRandom();
}

}  // extern "C"
