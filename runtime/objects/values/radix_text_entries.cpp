// Hex and Oct: an Integer's bits as an unsigned number in base 16 or 8.
#include <cstdint>
#include <string>

#include "runtime/base/hex_text.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/string_record.h"

namespace {

// Digits of the unsigned value, no leading zeros, "0" for zero.
String* unsignedText(uint32_t value, unsigned bitsPerDigit) {
  const std::string digits = quil::radixDigits(value, bitsPerDigit);
  return quil::newString(digits.data(), int32_t(digits.size()));
}

}  // namespace

extern "C" {

String* __cdecl RuntimeHex(int32_t value) { return unsignedText(uint32_t(value), 4); }
String* __cdecl RuntimeOct(int32_t value) { return unsignedText(uint32_t(value), 3); }

}  // extern "C"
