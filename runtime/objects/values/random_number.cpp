#include "random_number.h"

namespace quil {

namespace {

constexpr int32_t kModulus = 2147483647;  // 2^31 - 1
constexpr int32_t kMultiplier = 16807;
// Schrage's decomposition of the modulus, kModulus = kMultiplier * kQ + kR,
// keeps every product inside 32 bits.
constexpr int32_t kQ = 127773;
constexpr int32_t kR = 2836;

int32_t gState = 0;  // 0 until first use

int32_t nextState(int32_t s) {
  const int32_t next = kMultiplier * (s % kQ) - kR * (s / kQ);
  return next > 0 ? next : next + kModulus;
}

}  // namespace

void seedRandom(uint32_t seed) {
  const int32_t s = int32_t(seed & 0x7FFFFFFF);
  gState = s == 0 || s == kModulus ? 1 : s;
}

bool randomSeeded() { return gState != 0; }

double nextRandom() {
  gState = nextState(gState);
  return double(gState & 0xFFFFF) / 1048576.0;
}

}  // namespace quil
