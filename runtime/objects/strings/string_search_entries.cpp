// Searching, replacing and fields for compiled code: InStr, InStrB,
// Replace, ReplaceAll, CountFields, NthField. Positions from and to compiled
// code are 1-based.
#include <vector>

#include "runtime/core/entry_points.h"
#include "string_ops.h"
#include "string_search.h"
#include "text_fields.h"
#include "text_search.h"

using namespace quil;

namespace quil {

int32_t findIgnoringCase(const LocaleTables& tables, const StringRecord* s,
                         const StringRecord* find, int32_t p) {
  const int32_t n = stringLength(s), m = stringLength(find);
  if (p < 0) p = 0;
  // Returns -1 before any TextFinder is built when find is empty, p is past the end, or fewer than
  // m bytes remain: n 6, m 2, p 5 leaves only 1 byte.
  if (m == 0 || p >= n || n - p < m) return -1;
  TextFinder finder(tables, stringBytes(s), n, stringBytes(find), m, TextFinder::kIgnoreCase);
  return finder.next(p);
}

}  // namespace quil

namespace {

// The search position of a 1-based start: start - 1, at least 0.
int32_t startOffset(int32_t start) { return start <= 1 ? 0 : start - 1; }

}  // namespace

extern "C" {

int32_t __cdecl StringInStr(int32_t start, String* s, String* find) {
  if (!s) return 0;
  // An empty find gives back start exactly as passed, not clamped.
  if (!find) return start;
  const int32_t at = findIgnoringCase(localeTables(), s, find, startOffset(start));
  // The 0-based offset becomes 1-based, and -1 becomes 0, meaning not found.
  return at < 0 ? 0 : at + 1;
}

int32_t __cdecl StringInStrB(int32_t start, String* s, String* find) {
  if (!s) return 0;
  if (!find) return start;
  // Compares raw bytes, with no case folding and no regard for character starts: the double-byte
  // test finds "\" at 2, inside a character that InStr skips.
  const int32_t at =
      findBytesFast(stringBytes(s), s->length, stringBytes(find), find->length, startOffset(start));
  return at < 0 ? 0 : at + 1;
}

String* __cdecl StringReplace(String* s, String* find, String* replacement) {
  // Only the first match from the start counts; a null s or find gives -1 here, so s comes back
  // shared.
  const int32_t at = findIgnoringCase(localeTables(), s, find, 0);
  if (at < 0) return sharedString(s);
  const int32_t n = s->length, m = find->length, r = stringLength(replacement);
  // The new length is n - m + r in 64 bits: 6 bytes with a 2-byte match and a 3-byte replacement
  // give 7.
  StringRecord* t = newBlankString(int64_t(n) - m + r);
  if (!t) return nullptr;
  // Passing one start in a vector lets Replace use the same splice that ReplaceAll uses for many
  // starts.
  spliceReplacements(stringBytes(s), n, std::vector<int32_t>{at}, m, stringBytes(replacement), r,
                     freshBytes(t));
  return t;
}

// Every occurrence, left to right, the search going on after each replaced
// one. The occurrences are collected per call, so threads may replace at the
// same time.
String* __cdecl StringReplaceAll(String* s, String* find, String* replacement) {
  const int32_t n = stringLength(s), m = stringLength(find), r = stringLength(replacement);
  // The same early exits as findIgnoringCase, so no finder is built for a search that cannot
  // match.
  if (n == 0 || m == 0 || m > n) return sharedString(s);
  TextFinder finder(localeTables(), stringBytes(s), n, stringBytes(find), m,
                    TextFinder::kIgnoreCase);
  const std::vector<int32_t> starts = findAllOccurrences(finder, n, m);
  if (starts.empty()) return sharedString(s);
  StringRecord* t = newBlankString(replacedLength(n, m, r, starts.size()));
  if (!t) return nullptr;
  spliceReplacements(stringBytes(s), n, starts, m, stringBytes(replacement), r, freshBytes(t));
  return t;
}

int32_t __cdecl StringCountFields(String* s, String* separator) {
  if (!s) return 0;
  // A null separator makes the whole string one field; a null string has no fields.
  if (!separator) return 1;
  TextFinder finder(localeTables(), stringBytes(s), s->length, stringBytes(separator),
                    separator->length, TextFinder::kIgnoreCase);
  return countFields(finder, separator->length);
}

String* __cdecl StringNthField(String* s, String* separator, int32_t index) {
  // index is 1-based; index 0 or below, or a null argument, gives the empty string.
  if (!s || !separator || index <= 0) return nullptr;
  TextFinder finder(localeTables(), stringBytes(s), s->length, stringBytes(separator),
                    separator->length, TextFinder::kIgnoreCase);
  int32_t start = 0, length = 0;
  if (!findField(finder, s->length, separator->length, index, &start, &length)) return nullptr;
  // A field of length 0 becomes null in substring.
  return substring(s, start, length);
}

}  // extern "C"
