// Letter case, white space and character positions of byte texts under the
// locale's tables. In double-byte mode a lead byte and its trail byte are
// one character: they are classified and converted together, and character
// positions count them once.
#pragma once
#include <cstdint>

#include "locale_tables.h"

namespace quil {

// Writes the text upper- or lower-cased to out (n bytes; out may equal text).
void convertCase(const LocaleTables& t, bool toUpper, const uint8_t* text, int32_t n, uint8_t* out);

// Title case into out (n bytes): a space or blank character starts a word;
// the first character of a word becomes upper case unless it is an upper-case
// letter already, every later upper-case letter of the word lower case.
void titleCase(const LocaleTables& t, const uint8_t* text, int32_t n, uint8_t* out);

// The part of the text left after removing white space at the start (left)
// and/or the end (right): *start and *length. White space is a character
// with the space or blank type; in double-byte mode only the space type
// counts.
void trimWhiteSpace(const LocaleTables& t, const uint8_t* text, int32_t n, bool left, bool right,
                    int32_t* start, int32_t* length);

// Number of characters.
int32_t charCount(const LocaleTables& t, const uint8_t* text, int32_t n);

// Byte offset where character `index` (0-based) starts; n when the text has
// fewer characters, 0 for index <= 0.
int32_t charOffset(const LocaleTables& t, const uint8_t* text, int32_t n, int64_t index);

// Number of characters that start before byte offset `offset`.
int32_t charIndexAt(const LocaleTables& t, const uint8_t* text, int32_t n, int32_t offset);

}  // namespace quil
