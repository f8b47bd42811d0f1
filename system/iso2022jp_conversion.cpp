// ISO-2022-JP <-> Shift-JIS. ISO-2022-JP is 7-bit text whose escapes switch
// between one-byte text, JIS pairs and katakana; a line break always returns
// to one-byte text.
#include <cstring>

#include "byte_writer.h"
#include "japanese_conversion.h"
#include "jis_pairs.h"

namespace quil {

namespace {
constexpr uint8_t kEscape = 0x1B;

enum class Mode { kOneByte, kPairs, kKatakana };  // in this order: kModeEscapes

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

namespace {

// The escape that enters each mode (index: Mode), padded to a word that is
// copied whole.
constexpr uint8_t kModeEscapes[3][4] = {
    {kEscape, '(', 'J', 0}, {kEscape, '$', 'B', 0}, {kEscape, '(', 'I', 0}};

// Steps over the text from `from` to stop (moving `from` on), each step
// seeing the byte after its own, and writes from p; returns the new end of
// the output. Every step works out its character's mode, writes that mode's
// escape and keeps it only when the mode changes, then writes two bytes and
// keeps the second only for a pair.
uint8_t* encodeIsoRun(const uint8_t*& from, const uint8_t* stop, uint8_t* p, uint32_t& mode) {
  using Facts = ShiftJisByteFacts;
  const uint8_t* s = from;
  uint32_t current = mode;
  while (s < stop) {
    const uint32_t own = kShiftJisByteFacts.of[s[0]], after = kShiftJisByteFacts.of[s[1]];
    const uint32_t pair = Facts::pair(own, after);
    const uint32_t now =
        pair * uint32_t(Mode::kPairs) + Facts::katakana(own) * uint32_t(Mode::kKatakana);
    std::memcpy(p, kModeEscapes[now], 4);
    p += 3 * uint32_t(now != current);
    current = now;
    const uint32_t out = choose(pair, Facts::jisPair(own, after), Facts::sevenBit(own));
    p[0] = uint8_t(out);
    p[1] = uint8_t(out >> 8);
    p += 1 + pair;
    s += 1 + pair;
  }
  from = s;
  mode = current;
  return p;
}

}  // namespace

// Room is reserved once per run of steps.
std::string shiftJisToIso2022Jp(const uint8_t* t, size_t n) {
  // Escapes add a few bytes per run of one kind.
  ByteWriter w(n + n / 8);
  constexpr size_t kRun = 4096;
  constexpr size_t kMostPerStep = 5;  // an escape and a pair (the escape's word: 4)
  uint32_t mode = uint32_t(Mode::kOneByte);
  const uint8_t* s = t;
  const uint8_t* const last = t + n - (n ? 1 : 0);  // each step sees the byte after its own
  while (s < last) {
    const uint8_t* const stop = last - s > ptrdiff_t(kRun) ? s + kRun : last;
    w.commit(encodeIsoRun(s, stop, w.reserve(kMostPerStep * size_t(stop - s)), mode));
    w.project(size_t(s - t), n);
  }
  if (s < t + n) {  // the last byte alone, before a 0 (no trail)
    const uint8_t alone[2] = {*s, 0};
    const uint8_t* a = alone;
    w.commit(encodeIsoRun(a, alone + 1, w.reserve(kMostPerStep), mode));
  }
  w.makeRoom();
  if (mode != uint32_t(Mode::kOneByte)) w.put(kEscape, '(', 'J');
  return w.finish();
}

}  // namespace quil
