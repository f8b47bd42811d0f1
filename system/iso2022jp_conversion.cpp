// ISO-2022-JP <-> Shift-JIS. ISO-2022-JP is 7-bit text whose escapes switch
// between one-byte text, JIS pairs and katakana; a line break always returns
// to one-byte text.
#include "byte_writer.h"
#include "japanese_conversion.h"
#include "jis_pairs.h"

namespace quil {

namespace {
constexpr uint8_t kEscape = 0x1B;

enum class Mode { kOneByte, kPairs, kKatakana };

// One-byte katakana in ISO-2022-JP are the Shift-JIS bytes less 0x80.
bool isJisKatakana(uint8_t b) { return b >= 0x21 && b <= 0x5F; }
}  // namespace

std::string iso2022JpToShiftJis(const uint8_t* t, size_t n) {
  ByteWriter w(n);  // escapes vanish, everything else keeps its length
  Mode mode = Mode::kOneByte;
  size_t i = 0;
  while (i < n) {
    w.makeRoom();
    const uint8_t b = t[i];
    if (b == kEscape && i + 1 < n) {
      const uint8_t c = t[i + 1];
      if ((c == '(' || c == '$') && i + 2 < n) {
        const uint8_t d = t[i + 2];
        if (c == '$') {
          mode = Mode::kPairs;  // ESC $ @, ESC $ B and kin
          i += 3;
          continue;
        }
        if (d == 'B' || d == 'H' || d == 'J' || d == 'I') {
          mode = d == 'I' ? Mode::kKatakana : Mode::kOneByte;
          i += 3;
          continue;
        }
      } else if (c == 'K') {
        mode = Mode::kPairs;
        i += 2;
        continue;
      }
      // Not an escape this converter knows, or cut off by the end of the
      // text: the escape byte is kept and one-byte text follows.
      mode = Mode::kOneByte;
      w.put(b);
      ++i;
      continue;
    }
    if (b == '\r' || b == '\n') mode = Mode::kOneByte;
    if (mode == Mode::kPairs && i + 1 < n && isJisByte(b) && isJisByte(t[i + 1])) {
      const BytePair s = jisToShiftJis(b, t[i + 1]);
      w.put(s.first, s.second);
      i += 2;
    } else {
      w.put(mode == Mode::kKatakana && isJisKatakana(b) ? uint8_t(b + 0x80) : b);
      ++i;
    }
  }
  return w.finish();
}

std::string shiftJisToIso2022Jp(const uint8_t* t, size_t n) {
  // Escapes add a few bytes per run of one kind.
  ByteWriter w(n + n / 8);
  Mode mode = Mode::kOneByte;
  size_t i = 0;
  while (i < n) {
    w.makeRoom();  // at most an escape and a pair
    const uint8_t b = t[i];
    if (isShiftJisLead(b) && i + 1 < n && isShiftJisTrail(t[i + 1])) {
      if (mode != Mode::kPairs) w.put(kEscape, '$', 'B');
      mode = Mode::kPairs;
      const BytePair j = shiftJisToJis(b, t[i + 1]);
      w.put(j.first, j.second);
      i += 2;
      continue;
    }
    if (isHalfWidthKatakana(b)) {
      if (mode != Mode::kKatakana) w.put(kEscape, '(', 'I');
      mode = Mode::kKatakana;
      w.put(uint8_t(b - 0x80));
    } else {
      if (mode != Mode::kOneByte) w.put(kEscape, '(', 'J');
      mode = Mode::kOneByte;
      w.put(b);
    }
    ++i;
  }
  w.makeRoom();
  if (mode != Mode::kOneByte) w.put(kEscape, '(', 'J');
  return w.finish();
}

}  // namespace quil
