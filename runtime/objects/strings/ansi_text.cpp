/*
 * Converts between the ANSI code page and UTF-16, giving an empty result for empty input or a
 * failed conversion.
 */
#include "ansi_text.h"

#include <windows.h>

namespace quil {

std::string ansiFromWide(const std::wstring& text) {
  if (text.empty()) return std::string();
  // The first call only measures; the second fills. Explicit lengths keep a terminating 0 out of
  // the result.
  const int n =
      WideCharToMultiByte(CP_ACP, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
  if (n <= 0) return std::string();
  std::string out(size_t(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, text.data(), int(text.size()), &out[0], n, nullptr, nullptr);
  return out;
}

std::wstring wideFromAnsi(const char* bytes, int length) {
  if (length <= 0) return std::wstring();
  const int n = MultiByteToWideChar(CP_ACP, 0, bytes, length, nullptr, 0);
  if (n <= 0) return std::wstring();
  std::wstring out(size_t(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, bytes, length, &out[0], n);
  return out;
}

}  // namespace quil
