// The scan stops at the first byte sequence that settles the question. Until
// then it tells "plain" (nothing Japanese yet) from "EUC-JP or Shift-JIS"
// (two-byte characters both could hold).
#include "japanese_encoding_guess.h"

namespace quil {

namespace {
enum class Verdict { kPlain, kEucOrShiftJis, kEucJp, kShiftJis, kIso2022Jp };

bool in(uint8_t b, int low, int high) { return b >= low && b <= high; }

// Shift-JIS lead bytes that EUC-JP never uses (0x8E is EUC's katakana prefix).
bool isShiftJisOnlyLead(uint8_t b) { return in(b, 129, 141) || in(b, 143, 159); }
}  // namespace

int32_t guessJapaneseBase(const uint8_t* t, size_t n) {
  Verdict verdict = Verdict::kPlain;
  size_t i = 0;
  auto undecided = [&] { return verdict == Verdict::kPlain || verdict == Verdict::kEucOrShiftJis; };
  while (undecided() && i < n) {
    const uint8_t b = t[i++];
    const bool hasNext = i < n;
    if (b == 27) {
      if (!hasNext) break;
      const uint8_t c = t[i++];
      if (c == 'K') {
        verdict = Verdict::kIso2022Jp;
      } else if (c == '$' && i < n) {
        const uint8_t d = t[i++];
        if (d == 'B' || d == '@') verdict = Verdict::kIso2022Jp;
      }
    } else if (isShiftJisOnlyLead(b)) {
      verdict = Verdict::kShiftJis;
    } else if (b == 142) {
      if (!hasNext) break;
      const uint8_t c = t[i++];
      if (in(c, 64, 126) || in(c, 128, 160) || in(c, 224, 252))
        verdict = Verdict::kShiftJis;
      else if (in(c, 161, 223))
        verdict = Verdict::kEucOrShiftJis;
    } else if (in(b, 161, 223)) {
      if (!hasNext) break;
      const uint8_t c = t[i++];
      if (in(c, 240, 254)) {
        verdict = Verdict::kEucJp;
      } else if (in(c, 161, 223)) {
        verdict = Verdict::kEucOrShiftJis;
      } else if (in(c, 224, 239)) {
        // Katakana + a lead byte in Shift-JIS, or a pair in EUC-JP: the
        // bytes that follow decide, until a byte below 64 ends the run (it
        // is left for the main scan, which may see an escape in it).
        verdict = Verdict::kEucOrShiftJis;
        while (i < n && t[i] >= 64 && verdict == Verdict::kEucOrShiftJis) {
          const uint8_t d = t[i++];
          if (isShiftJisOnlyLead(d))
            verdict = Verdict::kShiftJis;
          else if (in(d, 253, 254))
            verdict = Verdict::kEucJp;
        }
      } else if (c < 160) {
        verdict = Verdict::kShiftJis;
      }
    } else if (in(b, 240, 254)) {
      verdict = Verdict::kEucJp;
    } else if (in(b, 224, 239)) {
      if (!hasNext) break;
      const uint8_t c = t[i++];
      if (in(c, 64, 126) || in(c, 128, 160))
        verdict = Verdict::kShiftJis;
      else if (in(c, 253, 254))
        verdict = Verdict::kEucJp;
      else if (in(c, 161, 252))
        verdict = Verdict::kEucOrShiftJis;
    }
  }
  switch (verdict) {
    case Verdict::kIso2022Jp:
      return kIso2022JpBase;
    case Verdict::kEucJp:
      return kEucJpBase;
    case Verdict::kShiftJis:
      return kShiftJisBase;
    default:
      return 0;
  }
}

}  // namespace quil
