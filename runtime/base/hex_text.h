// Numbers and bytes as hexadecimal text: offsets in messages and the packer's
// map, the language's Hex and Oct, bytes in test reports.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quil {

enum class HexCase { Lower, Upper };

namespace hex_detail {

inline std::string digits(uint32_t value, unsigned bitsPerDigit, size_t minDigits,
                          HexCase letters) {
  const char* alphabet = letters == HexCase::Upper ? "0123456789ABCDEF" : "0123456789abcdef";
  const uint32_t mask = (1u << bitsPerDigit) - 1;
  char buffer[32];  // 32 binary digits at most
  char* p = buffer + sizeof buffer;
  do {
    *--p = alphabet[value & mask];
    value >>= bitsPerDigit;
  } while (value != 0);
  std::string out(p, buffer + sizeof buffer);
  if (out.size() < minDigits) out.insert(0, minDigits - out.size(), '0');
  return out;
}

}  // namespace hex_detail

// The digits of `value` in base 2^bitsPerDigit (4: hexadecimal, 3: octal;
// 1 to 4), upper case, no leading zeros, "0" for zero.
inline std::string radixDigits(uint32_t value, unsigned bitsPerDigit) {
  return hex_detail::digits(value, bitsPerDigit, 1, HexCase::Upper);
}

// "0x1c"; with `minDigits`, zero-padded to that many digits ("0x0000001c").
// Lower case unless asked: the packer's messages and map write it so, the
// loader's messages in upper case ("0x1C").
inline std::string hexText(uint32_t value, size_t minDigits = 1, HexCase letters = HexCase::Lower) {
  return "0x" + hex_detail::digits(value, 4, minDigits, letters);
}

// Each byte as two upper-case digits, separated by spaces: "1B 24 42".
inline std::string hexBytes(std::string_view bytes) {
  std::string out;
  for (unsigned char b : bytes) {
    if (!out.empty()) out += ' ';
    out += hex_detail::digits(b, 4, 2, HexCase::Upper);
  }
  return out;
}

}  // namespace quil
