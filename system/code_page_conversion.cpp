// The platform converts between its code pages only through UTF-16, so every
// conversion is two steps, MultiByteToWideChar then WideCharToMultiByte.
// EUC-JP and ISO-2022-JP are unknown to it: they are turned into Shift-JIS
// (code page 932) first, or made from it last.
#include "code_page_conversion.h"

#include <windows.h>

#include "encoding_code_pages.h"
#include "japanese_conversion.h"
#include "runtime/base/byte_order.h"

namespace quil {

namespace {

// The platform's services do not read code page 1200 (UTF-16LE); its bytes
// are the UTF-16 text itself. An odd last byte is half a character: it
// becomes U+FFFD so that its loss shows.
std::wstring readUtf16(const uint8_t* text, size_t n) {
  std::wstring wide(n / 2 + n % 2, L'\0');
  for (size_t k = 0; k < n / 2; ++k) wide[k] = wchar_t(readLE16(text + 2 * k));
  if (n % 2) wide.back() = wchar_t(0xFFFD);
  return wide;
}

bool toUtf16(int32_t codePage, const uint8_t* text, size_t n, std::wstring& wide) {
  if (codePage == kUtf16CodePage) {
    wide = readUtf16(text, n);
    return !wide.empty();
  }
  const auto* bytes = reinterpret_cast<const char*>(text);
  const int length = MultiByteToWideChar(UINT(codePage), 0, bytes, int(n), nullptr, 0);
  if (length <= 0) return false;
  wide.assign(size_t(length), L'\0');
  return MultiByteToWideChar(UINT(codePage), 0, bytes, int(n), &wide[0], length) == length;
}

bool fromUtf16(int32_t codePage, const std::wstring& wide, std::string& out) {
  if (codePage == kUtf16CodePage) {
    out.resize(2 * wide.size());
    auto* bytes = reinterpret_cast<uint8_t*>(&out[0]);
    for (size_t k = 0; k < wide.size(); ++k) writeLE16(bytes + 2 * k, uint16_t(wide[k]));
    return true;
  }
  // No default character: the UTF-7 and UTF-8 code pages refuse one, and
  // the others then use their own.
  const int length = WideCharToMultiByte(UINT(codePage), 0, wide.data(), int(wide.size()), nullptr,
                                         0, nullptr, nullptr);
  if (length <= 0) return false;
  out.assign(size_t(length), '\0');
  return WideCharToMultiByte(UINT(codePage), 0, wide.data(), int(wide.size()), &out[0], length,
                             nullptr, nullptr) == length;
}

bool isOwnJapanese(int32_t codePage) {
  return codePage == kEucJpCodePage || codePage == kIso2022JpCodePage;
}

std::string fromShiftJis(int32_t codePage, const uint8_t* text, size_t n) {
  return codePage == kEucJpCodePage ? shiftJisToEucJp(text, n) : shiftJisToIso2022Jp(text, n);
}

}  // namespace

bool convertCodePages(int32_t source, int32_t destination, const uint8_t* text, size_t n,
                      std::string& out) {
  if (source == destination) {
    out.assign(reinterpret_cast<const char*>(text), n);
    return true;
  }
  std::string shiftJis;
  if (isOwnJapanese(source)) {
    shiftJis = source == kEucJpCodePage ? eucJpToShiftJis(text, n) : iso2022JpToShiftJis(text, n);
    source = kShiftJisCodePage;
    text = reinterpret_cast<const uint8_t*>(shiftJis.data());
    n = shiftJis.size();
    if (source == destination) {
      out = std::move(shiftJis);
      return true;
    }
  }
  if (source == kShiftJisCodePage && isOwnJapanese(destination)) {
    out = fromShiftJis(destination, text, n);
    return true;
  }

  std::wstring wide;
  if (!toUtf16(source, text, n, wide) || wide.empty()) return false;
  if (!isOwnJapanese(destination)) return fromUtf16(destination, wide, out);
  std::string viaShiftJis;
  if (!fromUtf16(kShiftJisCodePage, wide, viaShiftJis)) return false;
  out = fromShiftJis(destination, reinterpret_cast<const uint8_t*>(viaShiftJis.data()),
                     viaShiftJis.size());
  return true;
}

}  // namespace quil
