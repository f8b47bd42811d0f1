// The locale tables from the system: the ANSI code page's lead bytes, each
// character's upper- and lower-case form and its character type in the
// user's default locale. Built once per process, on first use.
//
// In double-byte mode the single-byte characters are classified and
// converted exactly as in single-byte mode, and every double-byte character
// has its row entry, so that the text algorithms never need to ask the
// system while they run.
#include <windows.h>

#include "locale_tables.h"

namespace quil {
namespace {

uint8_t typeBits(WORD ctype1) {
  return uint8_t(((ctype1 & C1_SPACE) ? kCharSpace : 0) | ((ctype1 & C1_BLANK) ? kCharBlank : 0) |
                 ((ctype1 & C1_UPPER) ? kCharUpper : 0));
}

// The type of a double-byte character (the system gives one type per
// character, whatever its byte count).
uint8_t pairType(const char* c) {
  WORD types[2] = {};
  if (!GetStringTypeA(LOCALE_USER_DEFAULT, CT_CTYPE1, c, 2, types)) return 0;
  return typeBits(types[0]);
}

// The character converted by the system, kept as it is when the conversion
// would change its size or give a character the code page does not define.
void systemCase(bool toUpper, const char* c, int size, uint8_t* out) {
  char converted[2] = {c[0], size == 2 ? c[1] : char(0)};
  const DWORD n =
      toUpper ? CharUpperBuffA(converted, DWORD(size)) : CharLowerBuffA(converted, DWORD(size));
  WCHAR w[2];
  const bool defined = n == DWORD(size) && MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS,
                                                               converted, size, w, 2) == 1;
  for (int k = 0; k < size; ++k) out[k] = uint8_t(defined ? converted[k] : c[k]);
}

LeadByteRow* buildRow(uint8_t lead) {
  auto* row = new LeadByteRow();
  for (int trail = 0; trail < 256; ++trail) {
    const char c[2] = {char(lead), char(trail)};
    WCHAR w[2];
    if (MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, c, 2, w, 2) != 1) {
      row->type[trail] = 0;  // not a character of the code page: kept as it is
      row->upper[trail][0] = row->lower[trail][0] = lead;
      row->upper[trail][1] = row->lower[trail][1] = uint8_t(trail);
      continue;
    }
    row->type[trail] = pairType(c);
    systemCase(true, c, 2, row->upper[trail]);
    systemCase(false, c, 2, row->lower[trail]);
  }
  return row;
}

LocaleTables buildFromSystem() {
  LocaleTables t;
  for (int b = 0; b < 256; ++b) {
    t.lead[b] = IsDBCSLeadByte(BYTE(b)) != 0;
    t.doubleByte = t.doubleByte || t.lead[b];
  }
  for (int b = 0; b < 256; ++b) {
    const char c = char(b);
    if (t.lead[b]) {  // alone a lead byte is no character
      t.upper[b] = t.lower[b] = uint8_t(b);
      t.rows[b] = buildRow(uint8_t(b));
      continue;
    }
    WORD ctype1 = 0;
    GetStringTypeA(LOCALE_USER_DEFAULT, CT_CTYPE1, &c, 1, &ctype1);
    t.type[b] = typeBits(ctype1);
    char upper = c, lower = c;
    CharUpperBuffA(&upper, 1);
    CharLowerBuffA(&lower, 1);
    t.upper[b] = uint8_t(upper);
    t.lower[b] = uint8_t(lower);
  }
  finishLocaleTables(t);
  return t;
}

}  // namespace

const LocaleTables& localeTables() {
  static const LocaleTables tables = buildFromSystem();  // rows live as long
  return tables;
}

}  // namespace quil
