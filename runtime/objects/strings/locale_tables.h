// What the string functions need to know about the characters of the
// system's ANSI code page: which bytes lead a double-byte character, how
// letters change case and which characters are white space.
//
// The tables are plain data so that the text algorithms that read them
// (search, fields, case, trimming) build and run without the system; the
// system layer (locale_tables_win32.cpp) fills them once per process.
#pragma once
#include <cstdint>

namespace quil {

// Character type bits, as the system classifies characters.
enum CharType : uint8_t {
  kCharSpace = 1,  // space: blank, tab, line and page breaks
  kCharBlank = 2,  // blank: space and tab
  kCharUpper = 4,  // an upper-case letter
};

// The characters whose first byte is one lead byte, indexed by the trail
// byte. A pair the code page does not define has type 0 and keeps its case.
struct LeadByteRow {
  uint8_t type[256];
  uint8_t upper[256][2];
  uint8_t lower[256][2];
};

struct LocaleTables {
  // In double-byte mode a lead byte and the byte after it form one
  // character; every search, count and position steps over both.
  bool doubleByte = false;
  bool lead[256] = {};
  // Single-byte characters (lead bytes alone map to themselves, type 0).
  uint8_t upper[256] = {};
  uint8_t lower[256] = {};
  uint8_t type[256] = {};
  // Double-byte mode: the row of each lead byte, null for other bytes.
  const LeadByteRow* rows[256] = {};
  // Bytes that no other single byte shares an upper-case form with: a
  // pattern made of them finds the same places with or without letter case.
  bool foldsAlone[256] = {};
};

// Fills the fields derived from the others (foldsAlone); builders call it
// last.
void finishLocaleTables(LocaleTables& t);

// The tables of the system's code page, built on first use (thread-safe).
const LocaleTables& localeTables();

// Tables of a plain single-byte code page where only ASCII letters have case
// and only space and tab are blank: a neutral base for tests and tools.
LocaleTables asciiLocaleTables();

// Bytes that one character at p takes: 2 for a lead byte followed by another
// byte in double-byte mode, otherwise 1. p < end.
inline int32_t charSize(const LocaleTables& t, const uint8_t* p, const uint8_t* end) {
  return (t.doubleByte && t.lead[*p] && p + 1 < end) ? 2 : 1;
}

// The type bits of the character of `size` bytes at p.
inline uint8_t charType(const LocaleTables& t, const uint8_t* p, int32_t size) {
  return size == 2 ? t.rows[p[0]]->type[p[1]] : t.type[p[0]];
}

// Writes the character of `size` bytes at p, upper- or lower-cased, to out
// (which may equal p). The size never changes.
inline void convertChar(const LocaleTables& t, bool toUpper, const uint8_t* p, int32_t size,
                        uint8_t* out) {
  if (size == 2) {
    const LeadByteRow& row = *t.rows[p[0]];
    const uint8_t* c = toUpper ? row.upper[p[1]] : row.lower[p[1]];
    out[0] = c[0];
    out[1] = c[1];
  } else {
    out[0] = toUpper ? t.upper[p[0]] : t.lower[p[0]];
  }
}

}  // namespace quil
