/*
 * Builds, shares and slices StringRecords, with null standing for the empty string. A result
 * either shares an argument through sharedString or is a fresh record holding one reference.
 * unlockString drops a variable's old reference only after the slot already holds its new string.
 * leftOf, rightOf, fromOffset, middleOf and trimmed clamp their positions and then call substring,
 * which expects positions inside the string. writableByte is the only function that changes bytes,
 * and it first makes the variable's record its own.
 */
#include "string_ops.h"

#include <cstring>

#include "runtime/base/case_fold.h"
#include "runtime/core/failed_assertion.h"

namespace quil {

void constructString(StringRecord*& variable, const void* bytes, int32_t n) {
  // Copy before letting go of the old string: the bytes may lie inside it.
  StringRecord* made = newString(static_cast<const char*>(bytes), n);
  StringRecord* old = variable;
  variable = made;
  unlockString(old);
}

void assignString(StringRecord*& target, StringRecord* source) {
  lockString(source);  // first: the source may be the target's only holder
  StringRecord* old = target;
  target = source;
  // When target already holds source, the count goes from 2 to 3 and back to 2.
  unlockString(old);
}

StringRecord* concatenateStrings(StringRecord* a, StringRecord* b) {
  if (!b) return sharedString(a);
  if (!a) return sharedString(b);
  // The lengths are summed in 64 bits, so two long lengths cannot wrap before newBlankString
  // checks the size.
  StringRecord* s = newBlankString(int64_t(a->length) + b->length);
  if (!s) return nullptr;
  std::memcpy(freshBytes(s), stringBytes(a), size_t(a->length));
  std::memcpy(freshBytes(s) + a->length, stringBytes(b), size_t(b->length));
  return s;
}

// A null s has length 0, so the result is the single byte c.
StringRecord* appendByte(StringRecord* s, uint8_t c) {
  const int32_t n = stringLength(s);
  StringRecord* t = newBlankString(int64_t(n) + 1);
  if (!t) return nullptr;
  std::memcpy(freshBytes(t), stringBytes(s), size_t(n));
  freshBytes(t)[n] = c;
  return t;
}

StringRecord* substring(StringRecord* s, int32_t p, int32_t n) {
  if (n <= 0) return nullptr;
  if (p == 0 && n == s->length) return sharedString(s);
  return newString(reinterpret_cast<const char*>(stringBytes(s) + p), n);
}

StringRecord* leftOf(StringRecord* s, int32_t n) {
  const int32_t length = stringLength(s);
  return substring(s, 0, n < length ? n : length);
}

StringRecord* rightOf(StringRecord* s, int32_t n) {
  const int32_t length = stringLength(s);
  if (n >= length) return sharedString(s);
  // With length 6 and n 2, this takes the two bytes from offset 4.
  return n <= 0 ? nullptr : substring(s, length - n, n);
}

StringRecord* fromOffset(StringRecord* s, int32_t p) {
  const int32_t length = stringLength(s);
  if (p < 0) p = 0;
  return p >= length ? nullptr : substring(s, p, length - p);
}

StringRecord* middleOf(StringRecord* s, int32_t p, int32_t n) {
  // Held in 64 bits so that n plus a negative p cannot wrap: p -1, n 3 gives two bytes from offset
  // 0, and p -3, n 3 gives null.
  int64_t count = n;
  if (p < 0) {
    count += p;
    p = 0;
  }
  const int32_t length = stringLength(s);
  if (p >= length || count <= 0) return nullptr;
  if (count > length - p) count = length - p;
  return substring(s, p, int32_t(count));
}

namespace {

bool isSpaceOrTab(uint8_t c) { return c == ' ' || c == '\t'; }

StringRecord* trimmed(StringRecord* s, bool left, bool right) {
  const uint8_t* b = stringBytes(s);
  int32_t start = 0, end = stringLength(s);
  if (left)
    while (start < end && isSpaceOrTab(b[start])) ++start;
  if (right)
    while (end > start && isSpaceOrTab(b[end - 1])) --end;
  return substring(s, start, end - start);
}

}  // namespace

StringRecord* trimSpacesLeft(StringRecord* s) { return trimmed(s, true, false); }
StringRecord* trimSpacesRight(StringRecord* s) { return trimmed(s, false, true); }
StringRecord* trimSpaces(StringRecord* s) { return trimmed(s, true, true); }

uint8_t* writableByte(StringRecord*& variable, int32_t i) {
  // Writes through a rejected index land here and are forgotten. One per
  // thread, so that no two threads ever share it.
  static thread_local uint8_t scratch;
  StringRecord* s = variable;
  if (!s) {
    if (i != 0) reportFailedAssertion(AssertionSite::StringByteOfAbsentString);
    return &scratch;
  }
  if (i < 0 || i >= s->length) {
    reportFailedAssertion(AssertionSite::StringByteOutside);
    return &scratch;
  }
  // A constant of the data image is copied even at count 1, since its bytes are never written.
  if (s->refCount != 1 || isInDataImage(s)) {
    StringRecord* copy = newString(cText(s), s->length);
    // Drops only the variable's reference; every other holder keeps the original bytes.
    unlockString(s);
    variable = copy;
    // A failed copy leaves the variable null, and the write falls into scratch.
    if (!copy) return &scratch;
  }
  return freshBytes(variable) + i;
}

int compareNames(const StringRecord* a, const StringRecord* b) {
  return compareFolded(cText(a), size_t(stringLength(a)), cText(b), size_t(stringLength(b)));
}

}  // namespace quil
