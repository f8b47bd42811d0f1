#include "japanese_text_properties.h"

#include <vector>

#include "runtime/base/hex_text.h"
#include "system/japanese_conversion.h"
#include "system/japanese_encoding_guess.h"

namespace quil {

namespace {
// The converters' input, in a heap block of exactly the text's size.
std::string run(std::string (*convert)(const uint8_t*, size_t), const std::string& text) {
  std::vector<uint8_t> exact(text.begin(), text.end());
  return convert(exact.data(), exact.size());
}
}  // namespace

std::string wellFormedShiftJis(const uint8_t* data, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    const uint8_t b = data[i];
    switch (b % 4) {
      case 0: {  // printable ASCII, or a line break
        const uint8_t c = uint8_t(b / 4 % 97);
        out += c == 95 ? '\r' : c == 96 ? '\n' : char(0x20 + c);
        break;
      }
      case 1:  // half-width katakana 0xA1..0xDF
        out += char(0xA1 + b / 4 % 63);
        break;
      default: {  // a pair: lead 0x81..0x9F or 0xE0..0xEF, any trail
        const uint8_t next = i + 1 < n ? data[++i] : 0;
        const int leadIndex = (b / 4 + (b % 4 - 2) * 64) % 47;
        const int trailIndex = next % 188;
        out += char(leadIndex < 31 ? 0x81 + leadIndex : 0xE0 + leadIndex - 31);
        out += char(trailIndex < 63 ? 0x40 + trailIndex : 0x80 + trailIndex - 63);
        break;
      }
    }
  }
  return out;
}

std::string checkJapaneseTextProperties(const uint8_t* data, size_t n) {
  const std::string text(reinterpret_cast<const char*>(data), n);

  // Any bytes: every converter finishes within its bound and reads no byte
  // past the text (the sanitizer watches); the guess likewise.
  if (run(eucJpToShiftJis, text).size() > n) return "EUC-JP -> Shift-JIS grew: " + hexBytes(text);
  if (run(iso2022JpToShiftJis, text).size() > n)
    return "ISO-2022-JP -> Shift-JIS grew: " + hexBytes(text);
  if (run(shiftJisToEucJp, text).size() > 2 * n)
    return "Shift-JIS -> EUC-JP overran: " + hexBytes(text);
  const std::string iso = run(shiftJisToIso2022Jp, text);
  if (iso.size() > 4 * n + 3) return "Shift-JIS -> ISO-2022-JP overran: " + hexBytes(text);
  {
    std::vector<uint8_t> exact(text.begin(), text.end());
    const int32_t base = guessJapaneseBase(exact.data(), exact.size());
    if (base != 0 && base != kIso2022JpBase && base != kEucJpBase && base != kShiftJisBase)
      return "guess gave an unknown base: " + hexBytes(text);
  }

  // Without escape bytes of its own, any Shift-JIS text survives the trip
  // through ISO-2022-JP byte for byte, malformed pairs included.
  if (text.find('\x1B') == std::string::npos && run(iso2022JpToShiftJis, iso) != text)
    return "ISO-2022-JP round trip changed: " + hexBytes(text);

  // Well-formed Shift-JIS survives both trips.
  const std::string sjis = wellFormedShiftJis(data, n);
  if (run(eucJpToShiftJis, run(shiftJisToEucJp, sjis)) != sjis)
    return "EUC-JP round trip changed: " + hexBytes(sjis);
  if (run(iso2022JpToShiftJis, run(shiftJisToIso2022Jp, sjis)) != sjis)
    return "ISO-2022-JP round trip changed: " + hexBytes(sjis);
  return "";
}

}  // namespace quil
