// The generator behind rnd: the minimal-standard multiplicative generator
// (state = 16807 * state mod (2^31 - 1)). Portable code: the entry point
// seeds it from the system's millisecond counter on first use.
#pragma once
#include <cstdint>

namespace quil {

// Sets the state, as the first use would; 0 (not a valid state) becomes 1.
// Lets a test reproduce a sequence.
void seedRandom(uint32_t seed);

// Whether the state has been set.
bool randomSeeded();

// Advances the state and gives its low 20 bits as a double in [0, 1). The
// state must have been set.
double nextRandom();

}  // namespace quil
