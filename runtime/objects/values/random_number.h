// The generator behind rnd: the minimal-standard multiplicative generator
// (state = 16807 * state mod (2^31 - 1)), seeded from the system's
// millisecond counter on first use.
#pragma once
#include <cstdint>

namespace quil {

// Sets the state, as the first use would; 0 (not a valid state) becomes 1.
// Lets a test reproduce a sequence.
void seedRandom(uint32_t seed);

}  // namespace quil
