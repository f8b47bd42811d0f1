// Reading values out of text, as the table layer receives every value: the
// decimal integers, numbers, dates, times and booleans of column values and
// of filter literals.
#pragma once
#include <cstdint>
#include <string>

namespace quil::db {

// A decimal integer: leading blanks skipped, an optional sign, then the
// digits up to the first other character; no digits give 0. False when the
// value does not fit 64 bits.
bool parseDecimalInteger(const std::string& text, int64_t* out);

// A number: leading blanks skipped, the longest prefix that reads as a
// decimal number (sign, digits, point, digits, exponent); nothing readable
// gives 0. Independent of the user's locale.
double parseNumber(const std::string& text);

// Whether the whole text (blanks around it aside) is a decimal number, and
// its value.
bool parseWholeNumber(const std::string& text, double* out);

// A date "year-month-day": the part before the first blank, three decimal
// fields, a month from 1 to 12 and a day that exists in that month. A
// date-time text "2001-02-03 10:30:00" gives its date.
bool parseDateText(const std::string& text, uint16_t fields[3]);

// A time "hour:minute[:second]" (second 0 when missing), hours 0-23,
// minutes and seconds 0-59. A date-time text gives its time part.
bool parseTimeText(const std::string& text, uint16_t fields[3]);

// True exactly when the text is "true", ignoring case.
bool parseBooleanText(const std::string& text);

}  // namespace quil::db
