// JIS X 0208 code pairs and their Shift-JIS form. Both Japanese converters
// go through Shift-JIS (code page 932), the one Japanese encoding the
// platform converts itself, so these two mappings and the byte classes of
// Shift-JIS are all they share.
#pragma once
#include <cstdint>

namespace quil {

struct BytePair {
  uint8_t first;
  uint8_t second;
};

// A JIS row or cell byte (0x21..0x7E).
inline bool isJisByte(uint8_t b) { return b >= 0x21 && b <= 0x7E; }

// Shift-JIS lead bytes of the JIS X 0208 rows (0x81..0x9F, 0xE0..0xEF).
inline bool isShiftJisLead(uint8_t b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xEF);
}

// Trail bytes 0x40..0xFC. 0x7F is no trail: taken as one it would turn into
// the pair of the neighbouring cell, so a text holding it would come back
// with a different character instead of the byte it had.
inline bool isShiftJisTrail(uint8_t b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// Half-width katakana, one byte in Shift-JIS (0xA1..0xDF).
inline bool isHalfWidthKatakana(uint8_t b) { return b >= 0xA1 && b <= 0xDF; }

// Odd rows hold their cells in the trail ranges 0x40..0x9E (skipping 0x7F),
// even rows in 0x9F..0xFC; two rows share a lead byte.
inline BytePair jisToShiftJis(uint8_t j1, uint8_t j2) {
  uint8_t s2;
  if (j1 & 1)
    s2 = uint8_t(j2 < 96 ? j2 + 31 : j2 + 32);
  else
    s2 = uint8_t(j2 + 126);
  const uint8_t s1 = uint8_t(j1 <= 94 ? (j1 + 1) / 2 + 112 : (j1 + 1) / 2 + 176);
  return {s1, s2};
}

inline BytePair shiftJisToJis(uint8_t s1, uint8_t s2) {
  const int row = 2 * s1 - (s2 < 159 ? 1 : 0) + (s1 < 160 ? 128 : 0) - 352;
  const int cell = s2 > 158 ? s2 - 126 : s2 >= 128 ? s2 - 32 : s2 - 31;
  return {uint8_t(row), uint8_t(cell)};
}

}  // namespace quil
