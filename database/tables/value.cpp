/*
 * Converts column values between their stored record form and Value, orders Values totally for
 * sorting, and renders them as text. decodeValue reads the big-endian bytes of each type, and
 * encodeValue writes the same fields through RecordBuilder. Long text and long binary carry only a
 * 32-bit reference in integer. compareForSort ranks type classes first and compares within a
 * class.
 */
#include "value.h"

#include <charconv>
#include <cstring>

#include "database/storage/key_encoding.h"

namespace quil::db {
namespace {

// Gives the three-way result of two integers as -1, 0 or 1.
int sign(int64_t a, int64_t b) { return a < b ? -1 : a > b ? 1 : 0; }

// Type classes in their order under the total order.
int typeRank(const Value& v) {
  if (v.missing()) return 0;
  // Every value for which isNumeric holds shares rank 1, so an integer and a double are compared
  // by value.
  if (v.isNumeric()) return 1;
  switch (v.type) {
    case kDateValue:
      return 2;
    case kTimeValue:
      return 3;
    case kTextValue:
    case kLongTextValue:
      return 4;
    case kBooleanValue:
      return 5;
    default:
      return 6;
  }
}

int compareNumbers(const Value& a, const Value& b) {
  // Two integers are compared exactly without going through double.
  if (a.isInteger() && b.isInteger()) return sign(a.integer, b.integer);
  // An int64 beyond 2^53 is not exact as a double; the values met here are
  // 32-bit integers, which are.
  const double x = a.asDouble(), y = b.asDouble();
  if (x < y) return -1;
  if (x > y) return 1;
  if (x == y) return 0;
  // NaN: after every number, equal to itself, so the order stays total.
  const bool xn = x != x, yn = y != y;
  // For example, with x NaN and y 1, no comparison holds, xn is true and yn false, so the result
  // is 1.
  return xn == yn ? 0 : xn ? 1 : -1;
}

int compareCollated(const std::string& a, const std::string& b) {
  // Each byte is mapped through kCollation before comparing. When one string is a prefix of the
  // other the shorter comes first, so "ab" against "abc" gives -1.
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    const uint8_t x = kCollation[uint8_t(a[i])], y = kCollation[uint8_t(b[i])];
    if (x != y) return x < y ? -1 : 1;
  }
  return sign(int64_t(a.size()), int64_t(b.size()));
}

}  // namespace

// The type is copied first, and any type not handled becomes kNoValue.
Value decodeValue(const ColumnValue& stored) {
  Value v;
  v.type = stored.type;
  const uint8_t* p = stored.data;
  switch (stored.type) {
    case kSmallIntValue:
      // The 16 bits are read as signed, so 0xFFFF gives -1.
      v.integer = int16_t(readBE16(p));
      break;
    case kIntegerValue:
      v.integer = int32_t(readBE32(p));
      break;
    case kLongTextValue:
    case kLongBinaryValue:
      // Only the 32-bit reference is read into integer, and bytes stays empty.
      v.integer = readBE32(p);
      break;
    case kFloatValue: {
      const uint32_t bits = readBE32(p);
      float f;
      std::memcpy(&f, &bits, 4);
      v.number = f;
      break;
    }
    case kDoubleValue: {
      // The high half comes first, and the bits are copied, not converted.
      const uint64_t bits = (uint64_t(readBE32(p)) << 32) | readBE32(p + 4);
      std::memcpy(&v.number, &bits, 8);
      break;
    }
    case kDateValue:
    case kTimeValue:
      // Three 16-bit fields sit 2 bytes apart.
      for (int i = 0; i < 3; ++i) v.fields[i] = readBE16(p + 2 * i);
      break;
    case kBooleanValue:
      // Any nonzero byte reads as true.
      v.integer = p[0] ? 1 : 0;
      break;
    case kTextValue:
    case kBinaryValue:
      v.bytes.assign(reinterpret_cast<const char*>(p), stored.length);
      break;
    default:
      v.type = kNoValue;
      break;
  }
  return v;
}

// The casts narrow each value to its stored width. A type not handled adds nothing to the record.
void encodeValue(RecordBuilder& record, uint8_t column, const Value& value) {
  switch (value.type) {
    case kSmallIntValue:
      record.addSmallInt(column, int16_t(value.integer));
      break;
    case kIntegerValue:
      record.addInteger(column, int32_t(value.integer));
      break;
    case kFloatValue:
      record.addFloat(column, float(value.number));
      break;
    case kDoubleValue:
      record.addDouble(column, value.number);
      break;
    case kDateValue:
      record.addDate(column, value.fields[0], value.fields[1], value.fields[2]);
      break;
    case kTimeValue:
      record.addTime(column, value.fields[0], value.fields[1], value.fields[2]);
      break;
    case kBooleanValue:
      record.addBoolean(column, value.integer != 0);
      break;
    case kTextValue:
      record.addText(column, value.bytes.data(), uint32_t(value.bytes.size()));
      break;
    case kBinaryValue:
      record.addBinary(column, value.bytes.data(), uint32_t(value.bytes.size()));
      break;
    case kLongTextValue:
    case kLongBinaryValue:
      record.addBlobReference(column, value.type, uint32_t(value.integer));
      break;
    default:
      break;
  }
}

// Rank decides first, so a missing value sorts before any number and a date before any time.
int compareForSort(const Value& a, const Value& b) {
  const int ra = typeRank(a), rb = typeRank(b);
  if (ra != rb) return ra < rb ? -1 : 1;
  switch (ra) {
    case 0:
      return 0;
    case 1:
      return compareNumbers(a, b);
    case 2:
    case 3:
      for (int i = 0; i < 3; ++i)
        if (a.fields[i] != b.fields[i]) return a.fields[i] < b.fields[i] ? -1 : 1;
      return 0;
    case 4:
      return compareCollated(a.bytes, b.bytes);
    case 5:
      // false (0) sorts before true (1).
      return sign(a.integer, b.integer);
    default: {
      // Other types compare their raw bytes, and the result is reduced to -1, 0 or 1.
      const int c = a.bytes.compare(b.bytes);
      return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
  }
}

std::string valueText(const Value& value) {
  char buffer[64];
  switch (value.type) {
    case kSmallIntValue:
    case kIntegerValue:
      return std::to_string(value.integer);
    case kFloatValue:
    case kDoubleValue: {
      // to_chars with no format gives the shortest text that reads back the same, so 25.0 prints
      // as "25" and 2.5 as "2.5".
      const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value.number);
      return std::string(buffer, r.ptr);
    }
    case kDateValue:
    case kTimeValue: {
      const char separator = value.type == kDateValue ? '-' : ':';
      // Fields print without zero padding, as in 2001-2-3 or 10:30:0.
      return std::to_string(value.fields[0]) + separator + std::to_string(value.fields[1]) +
             separator + std::to_string(value.fields[2]);
    }
    case kBooleanValue:
      return value.integer ? "true" : "false";
    case kTextValue:
    case kBinaryValue:
    case kLongTextValue:
    case kLongBinaryValue:
      // For the long types this is whatever bytes holds, which decodeValue leaves empty.
      return value.bytes;
    default:
      // kNoValue and any other type give an empty string.
      return std::string();
  }
}

}  // namespace quil::db
