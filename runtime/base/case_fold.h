// The run-time's one case-fold table. Every comparison of names inside the
// run-time (entry points, libraries, classes, methods, collection keys)
// folds letters through it, so that they all agree on what "ignoring case"
// means. The table is fixed: it does not follow the system code page.
#pragma once
#include <cstddef>
#include <cstdint>

namespace quil {

extern const uint8_t kCaseFold[256];

inline uint8_t foldCase(uint8_t c) { return kCaseFold[c]; }

// Byte-wise comparison through the fold table; when one name is a prefix of
// the other, the shorter one is smaller. Returns <0, 0 or >0.
int compareFolded(const char* a, size_t aLen, const char* b, size_t bLen);

inline bool equalFolded(const char* a, size_t aLen, const char* b, size_t bLen) {
  return aLen == bLen && compareFolded(a, aLen, b, bLen) == 0;
}

}  // namespace quil
