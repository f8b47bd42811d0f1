// The double-byte twins of the substring, search and character functions.
// Positions and counts are in characters: in double-byte mode a lead byte
// and its trail byte count as one. Outside double-byte mode every character
// is one byte and each twin gives what its single-byte twin gives.
#include "locale_tables.h"
#include "runtime/core/entry_points.h"
#include "string_ops.h"
#include "string_search.h"
#include "text_case.h"

using namespace quil;

namespace {

// Byte offset of character `index` (0-based) of s.
int32_t offsetOf(const StringRecord* s, int64_t index) {
  return charOffset(localeTables(), stringBytes(s), stringLength(s), index);
}

int32_t charsIn(const StringRecord* s) {
  return charCount(localeTables(), stringBytes(s), stringLength(s));
}

}  // namespace

extern "C" {

int32_t __cdecl StringDBCSLen(String* s) { return charsIn(s); }

String* __cdecl StringDBCSLeft(String* s, int32_t n) { return leftOf(s, offsetOf(s, n)); }

String* __cdecl StringDBCSRight(String* s, int32_t n) {
  const int32_t chars = charsIn(s);
  if (n >= chars) return sharedString(s);
  if (n <= 0) return nullptr;
  return fromOffset(s, offsetOf(s, chars - n));
}

String* __cdecl StringDBCSMid2(String* s, int32_t start) {
  return fromOffset(s, offsetOf(s, int64_t(start) - 1));
}

String* __cdecl StringDBCSMid3(String* s, int32_t start, int32_t n) {
  int64_t p = int64_t(start) - 1, count = n;
  if (p < 0) {  // a start before the first character eats into the count
    count += p;
    p = 0;
  }
  if (count <= 0) return nullptr;
  const int32_t from = offsetOf(s, p);
  return middleOf(s, from, offsetOf(s, p + count) - from);
}

int32_t __cdecl StringDBCSInStr(int32_t start, String* s, String* find) {
  if (!s) return 0;
  if (!find) return start;
  const LocaleTables& tables = localeTables();
  const int64_t p = int64_t(start) - 1;
  if (p >= charsIn(s)) return 0;
  const int32_t at = findIgnoringCase(tables, s, find, offsetOf(s, p));
  return at < 0 ? 0 : charIndexAt(tables, stringBytes(s), s->length, at) + 1;
}

int32_t __cdecl StringDBCSAsc(String* s) {
  if (!s) return 0;
  const LocaleTables& tables = localeTables();
  const uint8_t* b = stringBytes(s);
  if (tables.doubleByte && tables.lead[b[0]] && s->length >= 2) return b[0] * 256 + b[1];
  return b[0];
}

String* __cdecl StringDBCSChr(int32_t code) {
  if (!localeTables().doubleByte || code < 256) return StringChr(code);
  const char pair[2] = {char((code >> 8) & 0xFF), char(code & 0xFF)};
  return newString(pair, 2);
}

}  // extern "C"
