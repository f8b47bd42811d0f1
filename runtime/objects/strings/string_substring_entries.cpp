// Concatenation, substrings, length and single characters for compiled
// code. Positions from compiled code are 1-based. Results that would equal
// the argument share it.
#include "runtime/core/entry_points.h"
#include "string_ops.h"

using namespace quil;

extern "C" {

String* __cdecl RuntimeAddString(String* a, String* b) { return concatenateStrings(a, b); }

String* __cdecl StringLeft(String* s, int32_t n) { return leftOf(s, n); }

String* __cdecl StringRight(String* s, int32_t n) { return rightOf(s, n); }

String* __cdecl StringMid2(String* s, int32_t start) {
  return fromOffset(s, start <= 0 ? 0 : start - 1);
}

String* __cdecl StringMid3(String* s, int32_t start, int32_t n) {
  const int64_t p = int64_t(start) - 1;
  if (p >= 0) return middleOf(s, int32_t(p), n);
  // A start before the first byte eats into the count, as middleOf does.
  const int64_t count = int64_t(n) + p;
  return count <= 0 ? nullptr : middleOf(s, 0, int32_t(count));
}

int32_t __cdecl StringLen(String* s) { return stringLength(s); }

int32_t __cdecl StringAsc(String* s) { return s ? stringBytes(s)[0] : 0; }

String* __cdecl StringChr(int32_t code) {
  const char byte = char(code & 0xFF);
  return newString(&byte, 1);
}

}  // extern "C"
