/*
 * Converts case, title-cases, trims white space and maps between character and byte positions for
 * byte texts described by LocaleTables. With a single-byte table each byte is a character, and the
 * code reads the tables' byte maps directly. With a double-byte table it walks forwards with
 * charSize and hands each character to convertChar or charType, because a character's start cannot
 * be found walking backwards. Outputs are as long as the inputs, and each character keeps its
 * offset.
 */
#include "text_case.h"

namespace quil {

void convertCase(const LocaleTables& t, bool toUpper, const uint8_t* text, int32_t n,
                 uint8_t* out) {
  const uint8_t* map = toUpper ? t.upper : t.lower;
  if (!t.doubleByte) {
    for (int32_t i = 0; i < n; ++i) out[i] = map[text[i]];
    return;
  }
  const uint8_t* end = text + n;
  for (int32_t i = 0; i < n;) {
    // end lets charSize treat a lead byte in the last position as a one-byte character instead of
    // reading past n.
    const int32_t size = charSize(t, text + i, end);
    convertChar(t, toUpper, text + i, size, out + i);
    i += size;
  }
}

void titleCase(const LocaleTables& t, const uint8_t* text, int32_t n, uint8_t* out) {
  const uint8_t* end = text + n;
  bool wordStart = true;
  for (int32_t i = 0; i < n;) {
    const int32_t size = charSize(t, text + i, end);
    const uint8_t type = charType(t, text + i, size);
    // White characters are copied unchanged and make the next character start a word.
    if (type & (kCharSpace | kCharBlank)) {
      for (int32_t k = 0; k < size; ++k) out[i + k] = text[i + k];
      wordStart = true;
    } else if (wordStart) {
      if (type & kCharUpper) {
        for (int32_t k = 0; k < size; ++k) out[i + k] = text[i + k];
      } else {
        convertChar(t, true, text + i, size, out + i);
      }
      wordStart = false;
    } else if (type & kCharUpper) {
      convertChar(t, false, text + i, size, out + i);
    } else {
      for (int32_t k = 0; k < size; ++k) out[i + k] = text[i + k];
    }
    i += size;
  }
}

void trimWhiteSpace(const LocaleTables& t, const uint8_t* text, int32_t n, bool left, bool right,
                    int32_t* start, int32_t* length) {
  // In a double-byte table only kCharSpace counts as white; in a single-byte table blank counts
  // too.
  const uint8_t white = t.doubleByte ? kCharSpace : kCharSpace | kCharBlank;
  if (!t.doubleByte) {
    int32_t b = 0, e = n;
    if (left)
      while (b < e && (t.type[text[b]] & white)) ++b;
    if (right)
      while (e > b && (t.type[text[e - 1]] & white)) --e;
    *start = b;
    *length = e - b;
    return;
  }
  // Characters can only be told apart walking forwards.
  const uint8_t* end = text + n;
  int32_t b = -1, e = 0;  // first non-white character, end of the last one
  for (int32_t i = 0; i < n;) {
    const int32_t size = charSize(t, text + i, end);
    if (!(charType(t, text + i, size) & white)) {
      if (b < 0) b = i;
      e = i + size;
    }
    i += size;
  }
  // With only white space, trimming either side leaves nothing, and trimming neither side keeps
  // all n bytes.
  if (b < 0) {  // white space only
    *start = 0;
    *length = left || right ? 0 : n;
    return;
  }
  *start = left ? b : 0;
  *length = (right ? e : n) - *start;
}

int32_t charCount(const LocaleTables& t, const uint8_t* text, int32_t n) {
  if (!t.doubleByte) return n;
  const uint8_t* end = text + n;
  int32_t count = 0;
  for (int32_t i = 0; i < n; ++count) i += charSize(t, text + i, end);
  return count;
}

// An index of 0 or below gives 0, and an index past the last character gives n, so the result is
// always a byte offset inside the text or at its end.
int32_t charOffset(const LocaleTables& t, const uint8_t* text, int32_t n, int64_t index) {
  if (index <= 0) return 0;
  if (!t.doubleByte) return index >= n ? n : int32_t(index);
  const uint8_t* end = text + n;
  int32_t i = 0;
  for (int64_t k = 0; k < index && i < n; ++k) i += charSize(t, text + i, end);
  return i;
}

int32_t charIndexAt(const LocaleTables& t, const uint8_t* text, int32_t n, int32_t offset) {
  // Offsets past n are clamped to n. A negative offset gives 0 in both table kinds: the
  // single-byte branch clamps it, and the double-byte loop never runs.
  if (offset > n) offset = n;
  if (!t.doubleByte) return offset < 0 ? 0 : offset;
  const uint8_t* end = text + n;
  int32_t count = 0;
  for (int32_t i = 0; i < offset; ++count) i += charSize(t, text + i, end);
  return count;
}

}  // namespace quil
