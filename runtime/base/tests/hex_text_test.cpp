/*
 * Table-driven checks of hexText, radixDigits and hexBytes. They cover the 0x prefix, zero-padding
 * to a minimum that never cuts digits, letter case, zero as a single digit, full 32-bit values in
 * bases sixteen and eight, and bytes written as space-separated pairs.
 */
#include "runtime/base/hex_text.h"

#include <gtest/gtest.h>

namespace quil {
namespace {

TEST(HexText, NumbersWithPrefixPaddingAndCase) {
  struct Case {
    uint32_t value;
    size_t minDigits;
    HexCase letters;
    const char* text;
  } cases[] = {
      {0, 1, HexCase::Lower, "0x0"},
      {0x1C, 1, HexCase::Lower, "0x1c"},
      {0x1C, 1, HexCase::Upper, "0x1C"},
      {0x1C, 8, HexCase::Lower, "0x0000001c"},
      {0xABCDEF12, 8, HexCase::Lower, "0xabcdef12"},
      {0xFFFFFFFF, 1, HexCase::Upper, "0xFFFFFFFF"},
      {0x100, 2, HexCase::Lower, "0x100"},  // padding never cuts digits
  };
  for (const Case& c : cases) EXPECT_EQ(hexText(c.value, c.minDigits, c.letters), c.text) << c.text;
}

TEST(HexText, DigitsInBaseSixteenAndEight) {
  struct Case {
    uint32_t value;
    unsigned bitsPerDigit;
    const char* text;
  } cases[] = {
      {0, 4, "0"},
      {255, 4, "FF"},
      {0x80000000, 4, "80000000"},
      {0, 3, "0"},
      {8, 3, "10"},
      {0xFFFFFFFF, 3, "37777777777"},
      {0xFFFFFFFF, 4, "FFFFFFFF"},
  };
  // Octal 0xFFFFFFFF takes eleven digits. Its top digit holds only the two bits left over from 32,
  // so it is 3, not 7.
  for (const Case& c : cases) EXPECT_EQ(radixDigits(c.value, c.bitsPerDigit), c.text) << c.text;
}

TEST(HexText, BytesAsSpacedPairs) {
  EXPECT_EQ(hexBytes(""), "");
  EXPECT_EQ(hexBytes(std::string("\x1B$B\x00\xFF", 5)), "1B 24 42 00 FF");
}

}  // namespace
}  // namespace quil
