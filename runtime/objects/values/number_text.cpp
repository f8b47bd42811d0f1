/*
 * Converts doubles and Integers to text and reads text back as doubles, always through
 * std::to_chars and std::from_chars. numberToText chooses scientific or fixed form by magnitude
 * and trims trailing zeros. numberToLocaleText and localeTextToNumber wrap numberToText and
 * textToNumber, swapping separators before or after. textToNumber sends "&" text to
 * radixTextToNumber; otherwise it finds the longest accepted prefix itself, hands exactly that
 * span to from_chars, and asks atLeastOne only when the result is out of range.
 */
#include "number_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace quil {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The C locale's white space.
bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

int digitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // 99 is above every base, so a non-digit fails the d < base test and is skipped.
  return 99;
}

// "&B", "&H", "&O" numbers; `digits` follows the base letter.
double radixTextToNumber(char baseLetter, const char* digits, size_t length) {
  int base;
  switch (baseLetter) {
    case 'B':
    case 'b':
      base = 2;
      break;
    case 'H':
    case 'h':
      base = 16;
      break;
    case 'O':
    case 'o':
      base = 8;
      break;
    default:
      return 0;
  }
  uint32_t value = 0;  // unsigned, so that wrapping around is defined
  for (size_t i = 0; i < length; ++i) {
    const int d = digitValue(digits[i]);
    // Example "&HFF": 15 * 16 + 15 = 255.
    if (d < base) value = value * uint32_t(base) + uint32_t(d);
  }
  // The cast takes the 32 bits as signed, so "&HFFFFFFFF" (0xFFFFFFFF) gives -1.
  return double(int32_t(value));
}

// Whether the decimal number in text[begin, end) (digits, an optional
// fraction, an optional exponent, already checked) is at least 1. Used only
// when from_chars finds it out of range, to tell overflow from underflow.
bool atLeastOne(const char* text, size_t begin, size_t end) {
  // The value is 0.d1d2… × 10^(scale + exponent), d1 the first nonzero digit.
  long long scale = 0;
  bool seenPoint = false, seenNonzero = false;
  size_t i = begin;
  for (; i < end && text[i] != 'e' && text[i] != 'E'; ++i) {
    const char c = text[i];
    if (c == '.') {
      seenPoint = true;
    } else if (!seenNonzero) {
      if (c != '0') {
        seenNonzero = true;
        // Example "123.4": the 1 sets scale to 1, and each later integer digit adds one, giving 3,
        // i.e. 0.1234 × 10^3.
        if (!seenPoint) scale = 1;
      } else if (seenPoint) {
        // Example "0.005": the two zeros after the point give scale -2, i.e. 0.5 × 10^-2.
        --scale;
      }
    } else if (!seenPoint) {
      ++scale;
    }
  }
  long long exponent = 0;
  if (i < end) {
    ++i;
    const bool negative = text[i] == '-';
    if (text[i] == '+' || text[i] == '-') ++i;
    for (; i < end; ++i) {
      // Growth stops near 1e9, so a long run of exponent digits cannot overflow; a value that
      // large already settles the comparison.
      if (exponent < 1000000000) exponent = exponent * 10 + (text[i] - '0');
    }
    if (negative) exponent = -exponent;
  }
  // 0.d1d2… lies in [0.1, 1), so the value is at least 1 exactly when scale + exponent >= 1:
  // "1e400" gives 401 (overflow), "1e-400" gives -399 (underflow).
  return scale + exponent >= 1;
}

std::string replaceAll(std::string_view text, std::string_view find, std::string_view by) {
  std::string out;
  out.reserve(text.size());
  size_t from = 0;
  // `find` must not be empty, because each pass advances by find.size().
  for (size_t at; (at = text.find(find, from)) != std::string_view::npos; from = at + find.size()) {
    out.append(text.substr(from, at - from));
    out.append(by);
  }
  out.append(text.substr(from));
  return out;
}

}  // namespace

size_t numberToText(double x, char* out) {
  if (std::isnan(x)) {
    std::memcpy(out, "nan", 3);
    return 3;
  }
  if (x == 0) {  // -0 too
    out[0] = '0';
    return 1;
  }
  char* const end = out + kNumberTextCapacity;
  const double magnitude = std::fabs(x);
  // Example: 1234567.8 becomes "1.234568e+06" and 0.000001 becomes "1.000000e-06".
  if (magnitude > 1000000.0 || magnitude < 0.00001) {
    return size_t(std::to_chars(out, end, x, std::chars_format::scientific, 6).ptr - out);
  }
  // Example: 2.5 renders as "2.5000000" and trims to "2.5"; 100 renders as "100.0000000", trims to
  // "100." and then to "100".
  size_t n = size_t(std::to_chars(out, end, x, std::chars_format::fixed, 7).ptr - out);
  while (out[n - 1] == '0') --n;  // the point stops this
  if (out[n - 1] == '.') --n;
  return n;
}

size_t integerToText(int32_t value, char* out) {
  return size_t(std::to_chars(out, out + kNumberTextCapacity, value).ptr - out);
}

std::string numberToLocaleText(double x, std::string_view decimalSeparator) {
  char buffer[kNumberTextCapacity];
  const std::string_view text(buffer, numberToText(x, buffer));
  const size_t point = text.find('.');
  // An empty separator keeps the point, so the text still reads back as the same number.
  if (point == std::string_view::npos || decimalSeparator.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size() - 1 + decimalSeparator.size());
  out.append(text.substr(0, point));
  out.append(decimalSeparator);
  out.append(text.substr(point + 1));
  return out;
}

double textToNumber(const char* text, size_t length) {
  // This test comes before white space is skipped, so " &H10" takes the decimal path and reads 0.
  if (length > 1 && text[0] == '&') return radixTextToNumber(text[1], text + 2, length - 2);

  size_t i = 0;
  while (i < length && isSpace(text[i])) ++i;
  bool negative = false;
  // The sign is kept apart and applied at the end, so from_chars never sees it.
  if (i < length && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

  // Find the end of the longest prefix that the grammar accepts; from_chars
  // then converts exactly that span (it would also take "inf" and "nan").
  const size_t begin = i;
  while (i < length && isDigit(text[i])) ++i;
  size_t digits = i - begin;
  if (i < length && text[i] == '.') {
    size_t j = i + 1;
    while (j < length && isDigit(text[j])) ++j;
    digits += j - (i + 1);
    // The point counts only when there are digits, so "5." and ".5" are accepted and a lone "." is
    // not.
    if (digits > 0) i = j;
  }
  // No digits at all, as in "", "-", "." or "abc", gives 0.
  if (digits == 0) return 0;
  if (i < length && (text[i] == 'e' || text[i] == 'E')) {
    size_t j = i + 1;
    if (j < length && (text[j] == '+' || text[j] == '-')) ++j;
    const size_t exponentDigits = j;
    while (j < length && isDigit(text[j])) ++j;
    // An exponent counts only with digits, so "1.5e" and "1.5e+" read as 1.5.
    if (j > exponentDigits) i = j;
  }

  double value = 0;
  const std::from_chars_result r = std::from_chars(text + begin, text + i, value);
  if (r.ec == std::errc::result_out_of_range) {
    // On out of range, from_chars leaves `value` untouched, so atLeastOne decides between an
    // infinity and zero.
    value = atLeastOne(text, begin, i) ? HUGE_VAL : 0.0;
  }
  return negative ? -value : value;
}

double localeTextToNumber(const char* text, size_t length, const NumberSeparators& separators) {
  std::string plain(text, length);
  // Thousands separators go first: with decimal "," and thousands ".", "1.234,5" becomes "1234,5"
  // and then "1234.5". Reversing the order would create the "." and then delete it.
  if (!separators.thousands.empty() && separators.thousands != separators.decimal) {
    plain = replaceAll(plain, separators.thousands, "");
  }
  // A decimal separator that is already "." needs no replacement.
  if (!separators.decimal.empty() && separators.decimal != ".") {
    plain = replaceAll(plain, separators.decimal, ".");
  }
  return textToNumber(plain.data(), plain.size());
}

}  // namespace quil
