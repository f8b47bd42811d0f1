// Conversions between column values as engines hand them out (a type code
// and bytes) and the texts and numbers the database classes give the
// language. Doubles always convert round-trip exactly: the text reads back
// as the same double.
#pragma once
#include <cstdint>
#include <string>

namespace quil::db {

// A column value in engine form. Integers (2, 3), singles (6), doubles (7)
// and booleans (12, one byte) are in the machine's byte order; dates (8),
// times (9) and timestamps (10) are big-endian 16-bit fields (year, month,
// day, then hour, minute, second); texts and binary values are their bytes.
struct ColumnBytes {
  uint8_t type = 0;  // 0: no value
  const uint8_t* bytes = nullptr;
  uint32_t length = 0;
};

// The StringValue text of a value; missing values and types without a
// text (0, 1, 11, 13) give an empty text.
std::string columnText(const ColumnBytes& value);

// The shortest text that reads back as exactly `value`.
std::string exactDoubleText(double value);

// A date and time as the DateValue members carry it.
struct DateFields {
  int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// Reads a date ("y-m-d"), a time ("h:m:s") or a date-time ("y-m-d h:m:s")
// text, blanks around it ignored; fields not given are 0. False when the
// text is none of these.
bool parseDateFields(const std::string& text, DateFields* out);

// The text a DateValue assignment stores: "y-m-d h:m:s", or " h:m:s" (a
// leading blank, no date) when the year is from 0 to 10, which is how a
// time-only date is given.
std::string dateFieldsText(const DateFields& date);

}  // namespace quil::db
