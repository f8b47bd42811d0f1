// EUC-JP <-> Shift-JIS. An EUC-JP pair is the JIS pair with the high bit set
// on both bytes; half-width katakana carry the prefix 0x8E.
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

std::string shiftJisToEucJp(const uint8_t* t, size_t n) {
  ByteWriter w(n + n / 16);  // katakana take two bytes; grows when many
  size_t i = 0;
  while (i < n) {
    w.makeRoom();
    const uint8_t b = t[i];
    if (isShiftJisLead(b) && i + 1 < n) {
      const uint8_t next = t[i + 1];
      if (isShiftJisTrail(next)) {
        const BytePair j = shiftJisToJis(b, next);
        w.put(uint8_t(j.first + 0x80), uint8_t(j.second + 0x80));
      } else {
        w.put(b, next);  // no character: both bytes as they are
      }
      i += 2;
    } else if (isHalfWidthKatakana(b)) {
      w.put(kSingleShift2, b);
      ++i;
    } else {
      w.put(b);
      ++i;
    }
  }
  return w.finish();
}

}  // namespace quil
