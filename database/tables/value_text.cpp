/*
 * Reads decimal integers, numbers, dates, times and booleans out of text with its own scanners,
 * and converts numbers with from_chars, so no result depends on the locale. numberEnd finds how
 * far a number reaches and readNumber converts just that span. parseNumber takes any readable
 * prefix, while parseWholeNumber needs the whole text to be a number. Dates and times are cut into
 * digit fields by splitFields and then range-checked, and a time text that starts with a date
 * needs that date to be valid too.
 */
#include "value_text.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "runtime/base/case_fold.h"

namespace quil::db {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isBlank(char c) { return c == ' ' || c == '\t'; }

size_t skipBlanks(const std::string& text, size_t at) {
  while (at < text.size() && isBlank(text[at])) ++at;
  return at;
}

// The end of the longest decimal number starting at `at` (sign, digits,
// point, digits, exponent), or `at` when there is none.
size_t numberEnd(const std::string& text, size_t at) {
  // A sign or a point with no digit near it is no number: "+", "." and "-.e3" all return `at`.
  size_t i = at;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = 0;
  while (i < text.size() && isDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && isDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return at;
  // An exponent counts only with at least one digit after it: in "2e+" the number ends before the
  // 'e', at 1.
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < text.size() && isDigit(text[j])) {
      while (j < text.size() && isDigit(text[j])) ++j;
      i = j;
    }
  }
  return i;
}

double readNumber(const std::string& text, size_t begin, size_t end) {
  // from_chars takes no leading '+'.
  if (text[begin] == '+') ++begin;
  double value = 0;
  const std::from_chars_result r = std::from_chars(text.data() + begin, text.data() + end, value);
  // Out of range, the sign after the exponent letter decides: "1e400" gives infinity, "-1e400"
  // minus infinity, "1e-400" zero.
  if (r.ec == std::errc::result_out_of_range) {
    // Overflow or underflow: from_chars leaves the value; decide by the exponent.
    const bool negative = text[begin] == '-';
    size_t e = begin;
    while (e < end && text[e] != 'e' && text[e] != 'E') ++e;
    const bool tiny = e < end && e + 1 < end && text[e + 1] == '-';
    value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    if (negative) value = -value;
  }
  return value;
}

// Splits `text` at `separator` into decimal fields; false unless every
// field is 1 to 5 digits and their count is within [minFields, maxFields].
bool splitFields(const std::string& text, char separator, size_t minFields, size_t maxFields,
                 uint32_t* fields, size_t* count) {
  *count = 0;
  size_t at = 0;
  // Each pass takes one field. "10:30" gives 10 and 30 with a count of 2. "10::30", a trailing ':'
  // and a fourth field when maxFields is 3 all fail.
  for (;;) {
    if (*count == maxFields) return false;
    size_t end = at;
    while (end < text.size() && isDigit(text[end])) ++end;
    // Five digits at most keep v below 100000, so the sum cannot overflow 32 bits.
    if (end == at || end - at > 5) return false;
    uint32_t v = 0;
    for (size_t i = at; i < end; ++i) v = v * 10 + uint32_t(text[i] - '0');
    fields[(*count)++] = v;
    if (end == text.size()) break;
    if (text[end] != separator) return false;
    at = end + 1;
  }
  return *count >= minFields;
}

// The text without blanks around it.
std::string trimmed(const std::string& text) {
  size_t begin = skipBlanks(text, 0);
  size_t end = text.size();
  while (end > begin && isBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

// kDays is indexed by month - 1, so the month must already be 1 to 12. February has 29 days in
// years divisible by 4 but not by 100, or by 400: 1900 gives 28, 2000 gives 29.
int daysInMonth(uint32_t year, uint32_t month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0)) return 29;
  return kDays[month - 1];
}

}  // namespace

// Reading stops at the first non-digit and still succeeds, so "  -42x" gives -42 and "" gives 0.
bool parseDecimalInteger(const std::string& text, int64_t* out) {
  size_t i = skipBlanks(text, 0);
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  uint64_t value = 0;
  for (; i < text.size() && isDigit(text[i]); ++i) {
    value = value * 10 + uint64_t(text[i] - '0');
    if (value > uint64_t(std::numeric_limits<int64_t>::max())) return false;
  }
  *out = negative ? -int64_t(value) : int64_t(value);
  return true;
}

double parseNumber(const std::string& text) {
  const size_t begin = skipBlanks(text, 0);
  const size_t end = numberEnd(text, begin);
  return end == begin ? 0.0 : readNumber(text, begin, end);
}

bool parseWholeNumber(const std::string& text, double* out) {
  const size_t begin = skipBlanks(text, 0);
  const size_t end = numberEnd(text, begin);
  // Blanks after the number are allowed, so " 12 " gives 12. "12abc" and "1e" give false, though
  // parseNumber reads them as 12 and 1.
  if (end == begin || skipBlanks(text, end) != text.size()) return false;
  *out = readNumber(text, begin, end);
  return true;
}

bool parseDateText(const std::string& text, uint16_t fields[3]) {
  // Only the part before the first blank counts, so "2001-02-03 10:30" gives the same date as
  // "2001-02-03".
  std::string date = trimmed(text);
  const size_t blank = date.find(' ');
  if (blank != std::string::npos) date.resize(blank);
  uint32_t f[3];
  size_t count;
  if (!splitFields(date, '-', 3, 3, f, &count)) return false;
  // The month is tested before daysInMonth is called, so it never indexes outside its table.
  // "2001-02-30" fails on the day, "2001-13-01" on the month.
  if (f[0] > 65535 || f[1] < 1 || f[1] > 12 || f[2] < 1 || int(f[2]) > daysInMonth(f[0], f[1]))
    return false;
  for (int i = 0; i < 3; ++i) fields[i] = uint16_t(f[i]);
  return true;
}

bool parseTimeText(const std::string& text, uint16_t fields[3]) {
  std::string time = trimmed(text);
  // A date-time text: the time is what follows the blank after the date.
  const size_t blank = time.find(' ');
  // The date before the blank must itself be valid: "2001-02-30 10:00" fails although its time is
  // fine.
  if (blank != std::string::npos) {
    uint16_t date[3];
    if (!parseDateText(time.substr(0, blank), date)) return false;
    time = trimmed(time.substr(blank + 1));
  }
  // f starts at zero because splitFields writes only the fields it finds, so "10:30" leaves the
  // second at 0.
  uint32_t f[3] = {0, 0, 0};
  size_t count;
  if (!splitFields(time, ':', 2, 3, f, &count)) return false;
  if (f[0] > 23 || f[1] > 59 || f[2] > 59) return false;
  for (int i = 0; i < 3; ++i) fields[i] = uint16_t(f[i]);
  return true;
}

bool parseBooleanText(const std::string& text) {
  // No blanks are trimmed before the comparison.
  return equalFolded(text.data(), text.size(), "true", 4);
}

}  // namespace quil::db
