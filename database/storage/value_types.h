// Type codes of column values as they appear in table leaf records, and the
// size of each value's bytes.
#pragma once
#include <cstdint>

namespace quil::db {

constexpr uint8_t kNoValue = 0;
constexpr uint8_t kSmallIntValue = 2;     // 2 bytes, signed
constexpr uint8_t kIntegerValue = 3;      // 4 bytes, signed
constexpr uint8_t kTextValue = 5;         // u32 length, then the bytes
constexpr uint8_t kFloatValue = 6;        // IEEE single
constexpr uint8_t kDoubleValue = 7;       // IEEE double
constexpr uint8_t kDateValue = 8;         // u16 year, month, day
constexpr uint8_t kTimeValue = 9;         // u16 hour, minute, second
constexpr uint8_t kTimestampValue = 10;   // known to the SQL layer, never stored
constexpr uint8_t kBooleanValue = 12;     // 1 byte, 0 or 1
constexpr uint8_t kBinaryValue = 14;      // u32 length, then the bytes
constexpr uint8_t kLongTextValue = 15;    // u32 BLOB identifier
constexpr uint8_t kLongBinaryValue = 16;  // u32 BLOB identifier

// Whether values of this type can be stored in a record.
bool isStorableType(uint8_t type);

// Whether the value bytes start with a u32 length (text and binary).
inline bool hasLengthPrefix(uint8_t type) { return type == kTextValue || type == kBinaryValue; }

// The value's byte count for a storable fixed-size type; 0 for the others.
uint32_t fixedValueLength(uint8_t type);

}  // namespace quil::db
