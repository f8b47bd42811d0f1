// The internal string operations the whole run-time builds on. A string
// variable is a slot (StringRecord*&) that owns one reference. Functions
// returning a string hand the caller one reference; arguments are borrowed.
// Results that would equal an argument are that argument, shared, not a
// copy. Positions are 0-based.
#pragma once
#include <cstdint>

#include "runtime/core/string_record.h"

namespace quil {

// The variable becomes a new string of n bytes copied from `bytes` (left
// undefined when bytes is null); n <= 0 makes it null, as does a buffer that
// cannot be allocated. `bytes` may lie inside the variable's old string.
void constructString(StringRecord*& variable, const void* bytes, int32_t n);

// The variable takes a reference to `source` and drops its old one.
void assignString(StringRecord*& target, StringRecord* source);

// a followed by b; a or b itself when the other is empty.
StringRecord* concatenateStrings(StringRecord* a, StringRecord* b);
// s followed by the byte c.
StringRecord* appendByte(StringRecord* s, uint8_t c);

// n bytes from byte p; s itself when that is all of s, null when empty.
// p and n must lie within s (0 <= p, 0 <= n, p + n <= length).
StringRecord* substring(StringRecord* s, int32_t p, int32_t n);
// The first n bytes: s for n >= length, null for n <= 0.
StringRecord* leftOf(StringRecord* s, int32_t n);
// The last n bytes: s for n >= length, null for n <= 0.
StringRecord* rightOf(StringRecord* s, int32_t n);
// Bytes p to the end (p < 0 counts as 0): s for p = 0, null for p >= length.
StringRecord* fromOffset(StringRecord* s, int32_t p);
// min(n, length - p) bytes from p; a negative p shortens n by as much and
// starts at 0. Null for p >= length or n <= 0.
StringRecord* middleOf(StringRecord* s, int32_t p, int32_t n);

// Without leading, trailing or both runs of spaces (0x20) and tabs (0x09).
StringRecord* trimSpacesLeft(StringRecord* s);
StringRecord* trimSpacesRight(StringRecord* s);
StringRecord* trimSpaces(StringRecord* s);

// The byte i of the variable's string, to write: a string shared with
// others (or a constant of the data image) is first copied and the variable
// takes the copy. An index outside 0 <= i < length reports a failed
// assertion (line 200; line 210 for the empty string and i != 0) and gives a
// scratch byte that nobody reads, as does the empty string at i = 0.
uint8_t* writableByte(StringRecord*& variable, int32_t i);

// Names compared byte-wise through the case-fold table; when one is a
// prefix of the other the shorter is smaller. <0, 0 or >0.
int compareNames(const StringRecord* a, const StringRecord* b);

}  // namespace quil
