// Copying a few bytes without a call. Most strings the run-time makes are a
// handful of bytes, and the C library's memcpy, reached through an import,
// costs more for those than the rest of making the string; up to 32 bytes
// are copied here with at most four unaligned moves of at most 8 bytes (a
// wider one would make the caller realign its stack), longer runs go to
// memcpy. The two ranges must not overlap.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace quil {

namespace detail {
// One move of kWidth bytes through a register, unaligned: a vector type of
// that width is one load and one store, where a byte array in between may
// be spilled to the stack.
template <size_t kWidth>
inline void moveFixed(uint8_t* to, const uint8_t* from) {
  typedef uint8_t Word __attribute__((vector_size(kWidth), aligned(1), may_alias));
  *reinterpret_cast<Word*>(to) = *reinterpret_cast<const Word*>(from);
}
// Bytes 0..n-1 (kWidth <= n <= 2 * kWidth) as two moves that may overlap.
template <size_t kWidth>
inline void moveEnds(uint8_t* to, const uint8_t* from, size_t n) {
  moveFixed<kWidth>(to, from);
  moveFixed<kWidth>(to + n - kWidth, from + n - kWidth);
}
}  // namespace detail

inline void copyBytes(void* to, const void* from, size_t n) {
  auto* t = static_cast<uint8_t*>(to);
  const auto* f = static_cast<const uint8_t*>(from);
  if (n > 32) {
    std::memcpy(t, f, n);
  } else if (n >= 16) {
    detail::moveEnds<8>(t, f, 16);
    detail::moveEnds<8>(t + n - 16, f + n - 16, 16);
  } else if (n >= 8) {
    detail::moveEnds<8>(t, f, n);
  } else if (n >= 4) {
    detail::moveEnds<4>(t, f, n);
  } else if (n > 0) {
    t[0] = f[0];
    t[n / 2] = f[n / 2];
    t[n - 1] = f[n - 1];
  }
}

}  // namespace quil
