// Hex and Oct: an Integer's bits as an unsigned number in base 16 or 8.
#include <cstdint>

#include "runtime/core/string_record.h"
#include "runtime/core/entry_points.h"

namespace {

// Digits of the unsigned value, no leading zeros, "0" for zero.
String* unsignedText(uint32_t value, unsigned bitsPerDigit) {
  char digits[12];  // 11 octal digits at most
  char* p = digits + sizeof digits;
  const uint32_t mask = (1u << bitsPerDigit) - 1;
  do {
    *--p = "0123456789ABCDEF"[value & mask];
    value >>= bitsPerDigit;
  } while (value);
  return quil::newString(p, int32_t(digits + sizeof digits - p));
}

}  // namespace

extern "C" {

String* __cdecl RuntimeHex(int32_t value) { return unsignedText(uint32_t(value), 4); }
String* __cdecl RuntimeOct(int32_t value) { return unsignedText(uint32_t(value), 3); }

}  // extern "C"
