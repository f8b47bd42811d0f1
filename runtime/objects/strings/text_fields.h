// Fields of a text split at a separator, and replacing every occurrence of
// a pattern. Both walk the occurrences a TextFinder finds from left to right
// without overlap: after each occurrence the search goes on just after it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "text_search.h"

namespace quil {

// Where each occurrence of the finder's pattern (m bytes) starts in its text
// of n bytes.
std::vector<int32_t> findAllOccurrences(TextFinder& finder, int32_t n, int32_t m);

// 1 + the number of separators (m bytes) in the finder's text.
int32_t countFields(TextFinder& separators, int32_t m);

// Field `index` (1-based) of the text: *start and *length. False when the
// text has fewer fields or index < 1.
bool findField(TextFinder& separators, int32_t n, int32_t m, int32_t index, int32_t* start,
               int32_t* length);

// The length of the text (n bytes) with `count` occurrences of m bytes each
// replaced by r bytes.
inline int64_t replacedLength(int32_t n, int32_t m, int32_t r, size_t count) {
  return int64_t(n) + int64_t(count) * (int64_t(r) - m);
}

// Writes the text with the occurrences at `starts` (m bytes each, in order,
// not overlapping) replaced by repl (r bytes) to out, which holds
// replacedLength(...) bytes.
void spliceReplacements(const uint8_t* text, int32_t n, const std::vector<int32_t>& starts,
                        int32_t m, const uint8_t* repl, int32_t r, uint8_t* out);

}  // namespace quil
