// A column value taken out of its record: the type code and the value in
// machine form. Numbers of every width are widened (integers to 64 bits,
// singles to doubles) so that comparisons between types are exact; texts and
// binary values (BLOBs loaded) keep their bytes.
#pragma once
#include <cstdint>
#include <string>

#include "database/storage/record_format.h"

namespace quil::db {

struct Value {
  uint8_t type = kNoValue;
  int64_t integer = 0;      // smallint, integer, boolean; BLOB identifier before loading
  double number = 0;        // float, double
  uint16_t fields[3] = {};  // date: year, month, day; time: hour, minute, second
  std::string bytes;        // text and binary

  bool missing() const { return type == kNoValue; }
  bool isInteger() const { return type == kSmallIntValue || type == kIntegerValue; }
  bool isNumeric() const { return isInteger() || type == kFloatValue || type == kDoubleValue; }
  bool isText() const { return type == kTextValue || type == kLongTextValue; }
  double asDouble() const { return isInteger() ? double(integer) : number; }

  static Value fromInteger(int64_t v) {
    Value out;
    out.type = kIntegerValue;
    out.integer = v;
    return out;
  }
  static Value fromDouble(double v) {
    Value out;
    out.type = kDoubleValue;
    out.number = v;
    return out;
  }
  static Value fromText(std::string text) {
    Value out;
    out.type = kTextValue;
    out.bytes = std::move(text);
    return out;
  }
};

// The value of a record's entry. BLOB references (types 15 and 16) come back
// with their identifier in `integer`; the caller loads the bytes.
Value decodeValue(const ColumnValue& stored);

// Adds `value` to a record under construction as column `column`; BLOB
// types take the identifier in `integer`.
void encodeValue(RecordBuilder& record, uint8_t column, const Value& value);

// The one total order of values used for sorting and grouping: a missing
// value before everything, then numbers by value (integers exactly), then
// dates, times, texts (through the collation table, a prefix first),
// booleans and binary values (bytewise). Returns <0, 0 or >0.
int compareForSort(const Value& a, const Value& b);

// Whether two values are the same for grouping (the same type class and
// equal under compareForSort).
inline bool sameForGrouping(const Value& a, const Value& b) { return compareForSort(a, b) == 0; }

// The value as text: integers in decimal, numbers with up to 17 significant
// digits (enough to read back the same double), dates "y-m-d", times
// "h:m:s", booleans "true"/"false", texts as they are; empty when missing.
std::string valueText(const Value& value);

}  // namespace quil::db
