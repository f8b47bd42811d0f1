// EUC-JP <-> Shift-JIS. An EUC-JP pair is the JIS pair with the high bit set
// on both bytes; half-width katakana carry the prefix 0x8E.
#include <cstddef>

#include "byte_writer.h"
#include "japanese_conversion.h"
#include "jis_pairs.h"

namespace quil {

namespace {
constexpr uint8_t kSingleShift2 = 0x8E;

bool isEucByte(uint8_t b) { return b >= 0xA1 && b <= 0xFE; }
}  // namespace

std::string eucJpToShiftJis(const uint8_t* t, size_t n) {
  ByteWriter w(n);  // never longer than the source
  size_t i = 0;
  while (i < n) {
    w.makeRoom();
    const uint8_t b = t[i];
    if ((isEucByte(b) || b == kSingleShift2) && i + 1 < n) {
      const uint8_t next = t[i + 1];
      if (b == kSingleShift2 && isHalfWidthKatakana(next)) {
        w.put(next);
      } else if (b != kSingleShift2 && isEucByte(next)) {
        const BytePair s = jisToShiftJis(uint8_t(b - 0x80), uint8_t(next - 0x80));
        w.put(s.first, s.second);
      } else {
        w.put(b, next);  // no character: both bytes as they are
      }
      i += 2;
    } else {
      w.put(b);
      ++i;
    }
  }
  return w.finish();
}

namespace {

// Steps over the text from `from` to stop (moving `from` on), each step
// seeing the byte after its own, and writes from p; returns the new end of
// the output. Every step writes two bytes, chosen by mask among a pair, a
// katakana with its single shift and the two bytes as they are, and moves
// each cursor by what the bytes turned out to be (a lead reads two, a lead
// or katakana writes two).
uint8_t* encodeEucRun(const uint8_t*& from, const uint8_t* stop, uint8_t* p) {
  using Facts = ShiftJisByteFacts;
  const uint8_t* s = from;
  while (s < stop) {
    const uint32_t raw = uint32_t(s[0]) | uint32_t(s[1]) << 8;
    const uint32_t own = kShiftJisByteFacts.of[raw & 0xFF], after = kShiftJisByteFacts.of[raw >> 8];
    const uint32_t pair = Facts::jisPair(own, after) + 0x8080;
    const uint32_t katakana = kSingleShift2 | (Facts::sevenBit(own) + 0x80) << 8;
    // A lead before no trail: both bytes as they are.
    const uint32_t out =
        choose(Facts::pair(own, after), pair, choose(Facts::katakana(own), katakana, raw));
    p[0] = uint8_t(out);
    p[1] = uint8_t(out >> 8);
    p += 1 + (Facts::lead(own) | Facts::katakana(own));
    s += 1 + Facts::lead(own);
  }
  from = s;
  return p;
}

}  // namespace

// Room is reserved once per run of steps.
std::string shiftJisToEucJp(const uint8_t* t, size_t n) {
  ByteWriter w(n + n / 16);  // katakana take two bytes; grows when many
  constexpr size_t kRun = 4096;
  const uint8_t* s = t;
  const uint8_t* const last = t + n - (n ? 1 : 0);  // each step sees the byte after its own
  while (s < last) {
    const uint8_t* const stop = last - s > ptrdiff_t(kRun) ? s + kRun : last;
    w.commit(encodeEucRun(s, stop, w.reserve(2 * size_t(stop - s))));  // two bytes a step at most
    w.project(size_t(s - t), n);
  }
  if (s < t + n) {  // the last byte alone: a lead there passes
    w.makeRoom();
    if (isHalfWidthKatakana(*s))
      w.put(kSingleShift2, *s);
    else
      w.put(*s);
  }
  return w.finish();
}

}  // namespace quil
