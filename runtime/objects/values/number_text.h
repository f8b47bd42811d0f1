// Numbers to text and text to numbers: the rules behind StringStr, runCStr,
// StringVal and runCDbl, and the text of Integers. Portable code: the
// locale's separators come in as parameters (number_locale.h reads the
// user's), so the rules can be tested and fuzzed on any host.
//
// Digits are produced by std::to_chars and read by std::from_chars, which
// round correctly everywhere; the C library's formatter and reader differ
// between hosts (exponent width, rounding of halves, accepted spellings).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quil {

// The locale facts the conversions depend on. Either may be empty or longer
// than one byte.
struct NumberSeparators {
  std::string_view decimal;
  std::string_view thousands;
};

// Room for any text numberToText writes.
constexpr size_t kNumberTextCapacity = 32;

// The language's plain text of a number: 0 (also -0) is "0"; a magnitude
// above 1000000 or below 0.00001 is written as the C form %.6e
// ("1.234568e+07"); anything else as %.7f with trailing zeros and then a
// trailing point removed ("2.5", "100", "0.00001"). Infinities are "inf" and
// "-inf", every NaN is "nan". Writes into `out` (kNumberTextCapacity bytes,
// not terminated) and returns the length.
size_t numberToText(double x, char* out);

// The language's text of an Integer: all its digits, with "-" before a
// negative one and never an exponent ("1000001", "-2147483648"). Writes into
// `out` (kNumberTextCapacity bytes, not terminated) and returns the length.
size_t integerToText(int32_t value, char* out);

// numberToText with its point replaced by the locale's decimal separator. An
// empty separator keeps the point: dropping it would change the number.
std::string numberToLocaleText(double x, std::string_view decimalSeparator);

// Reads a number from `length` bytes (which may hold zeros):
//  - "&B…", "&H…", "&O…" (either case): the digits of base 2, 16 or 8, other
//    bytes skipped; the value accumulates in 32 unsigned bits with wrap-around
//    and is taken as a signed 32-bit number ("&HFFFFFFFF" is -1). Any other
//    byte after "&" gives 0.
//  - otherwise: C white space, an optional sign, digits with an optional
//    fraction, an optional exponent (e or E, optional sign, digits); reading
//    stops at the first byte that does not fit and no number at all gives 0.
//    Nothing else is a number ("0x1p3", "inf", "nan" give 0, "1.5d3" gives
//    1.5). The result is the double nearest to the decimal value; a value
//    too large for a double gives an infinity, one too small a zero.
double textToNumber(const char* text, size_t length);

// textToNumber after removing every thousands separator and then replacing
// every decimal separator by ".". An empty separator is not looked for; a
// thousands separator equal to the decimal one is not removed (that would
// drop the decimal point).
double localeTextToNumber(const char* text, size_t length, const NumberSeparators& separators);

}  // namespace quil
