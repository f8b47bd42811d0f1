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
constexpr bool isJisByte(uint8_t b) { return b >= 0x21 && b <= 0x7E; }

// Shift-JIS lead bytes of the JIS X 0208 rows (0x81..0x9F, 0xE0..0xEF).
constexpr bool isShiftJisLead(uint8_t b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xEF);
}

// Trail bytes 0x40..0xFC. 0x7F is no trail: taken as one it would turn into
// the pair of the neighbouring cell, so a text holding it would come back
// with a different character instead of the byte it had.
constexpr bool isShiftJisTrail(uint8_t b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// Half-width katakana, one byte in Shift-JIS (0xA1..0xDF).
constexpr bool isHalfWidthKatakana(uint8_t b) { return b >= 0xA1 && b <= 0xDF; }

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

constexpr BytePair shiftJisToJis(uint8_t s1, uint8_t s2) {
  const int row = 2 * s1 - (s2 < 159 ? 1 : 0) + (s1 < 160 ? 128 : 0) - 352;
  const int cell = s2 > 158 ? s2 - 126 : s2 >= 128 ? s2 - 32 : s2 - 31;
  return {uint8_t(row), uint8_t(cell)};
}

// What the encoders ask about one byte, in one word, so that a step loads
// one word for each of its two bytes. Mixed text changes between pairs,
// katakana and one-byte characters every few bytes, so the encoders' loops
// decide nothing by branching: they read every outcome from these words and
// choose with masks.
struct ShiftJisByteFacts {
  // Bits 0..3 of a word.
  static constexpr uint32_t kLead = 1, kTrail = 2, kKatakana = 4;
  static constexpr uint32_t kBelow159 = 8;  // as a trail: in the lead's first row
  // Bits 8..15: the JIS row of the byte as a lead before a trail from 159
  // up (one less before a lower trail). Bits 16..23: the JIS cell of the
  // byte as a trail. Bits 24..31: the byte in ISO-2022-JP's one-byte or
  // katakana mode (katakana lose their high bit).
  static constexpr uint32_t lead(uint32_t word) { return word & kLead; }
  static constexpr uint32_t katakana(uint32_t word) { return word >> 2 & 1; }
  // 1 when the byte of `own` is a lead and the byte of `after` a trail.
  static constexpr uint32_t pair(uint32_t own, uint32_t after) { return own & after >> 1 & 1; }
  // The JIS pair of a lead and a trail, first byte in bits 0..7 and second
  // in bits 8..15.
  static constexpr uint32_t jisPair(uint32_t own, uint32_t after) {
    return (((own >> 8) - (after >> 3 & 1)) & 0xFF) | (after >> 8 & 0xFF00);
  }
  static constexpr uint32_t sevenBit(uint32_t word) { return word >> 24; }

  uint32_t of[256];
  constexpr ShiftJisByteFacts() : of() {
    for (int i = 0; i < 256; ++i) {
      const uint8_t b = uint8_t(i);
      const uint32_t classes = (isShiftJisLead(b) ? kLead : 0) | (isShiftJisTrail(b) ? kTrail : 0) |
                               (isHalfWidthKatakana(b) ? kKatakana : 0) | (b < 159 ? kBelow159 : 0);
      const uint32_t sevenBit = isHalfWidthKatakana(b) ? b - 0x80u : b;
      of[i] = classes | uint32_t(shiftJisToJis(b, 159).first) << 8 |
              uint32_t(shiftJisToJis(0x81, b).second) << 16 | sevenBit << 24;
    }
  }
};
inline constexpr ShiftJisByteFacts kShiftJisByteFacts{};

// a when the condition (0 or 1) holds, else b; without a branch.
constexpr uint32_t choose(uint32_t condition, uint32_t a, uint32_t b) {
  return b ^ ((a ^ b) & (0u - condition));
}

}  // namespace quil
