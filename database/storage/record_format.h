// Reading and building records: table leaf records with their column
// entries, catalog records and interior records.
#pragma once
#include <cstdint>
#include <vector>

#include "page_format.h"
#include "value_types.h"

namespace quil::db {

// One column's value inside a record: its type code (kNoValue when the record
// has no entry for the column), a pointer to the value bytes as stored (for
// text and binary the bytes after the length) and their count.
struct ColumnValue {
  uint8_t type = kNoValue;
  const uint8_t* data = nullptr;
  uint32_t length = 0;
};

inline uint32_t recordLength(const uint8_t* record) { return readBE16(record + kRecordLength); }
inline bool recordIsLive(const uint8_t* record) { return record[kRecordState] == kLive; }

// Whether a table leaf record of `length` bytes has well-formed entries:
// storable type codes, values inside the record, no column twice.
bool leafRecordIsWellFormed(const uint8_t* record, uint32_t length);

// Finds `column` in a table leaf record. False when the entries do not parse;
// otherwise `out` holds the value, or type kNoValue when there is none.
bool readColumn(const uint8_t* record, uint32_t length, uint8_t column, ColumnValue* out);

// Builds a table leaf record: the header, the identifier and one entry per
// added value, in the order added.
class RecordBuilder {
 public:
  explicit RecordBuilder(uint32_t identifier);

  void addSmallInt(uint8_t column, int16_t value);
  void addInteger(uint8_t column, int32_t value);
  void addFloat(uint8_t column, float value);
  void addDouble(uint8_t column, double value);
  void addDate(uint8_t column, uint16_t year, uint16_t month, uint16_t day);
  void addTime(uint8_t column, uint16_t hour, uint16_t minute, uint16_t second);
  void addBoolean(uint8_t column, bool value);
  void addText(uint8_t column, const void* bytes, uint32_t length);
  void addBinary(uint8_t column, const void* bytes, uint32_t length);
  void addBlobReference(uint8_t column, uint8_t type, uint32_t blob);  // type 15 or 16
  // A value given as its stored bytes (without the length of text and binary).
  void addValue(uint8_t column, uint8_t type, const void* bytes, uint32_t length);

  // The finished record: length, state 'A' and the stamp of `transaction`.
  // A record longer than a u16 can say gets length 0, which insertion refuses.
  const std::vector<uint8_t>& finish(uint32_t transaction);

 private:
  void beginEntry(uint8_t column, uint8_t type);
  std::vector<uint8_t> bytes_;
};

// A catalog record naming a tree.
std::vector<uint8_t> makeCatalogRecord(uint32_t identifier, uint32_t root, const uint8_t* name,
                                       uint32_t nameLength, uint32_t transaction);

// An interior record: child page, entry count and separator key.
std::vector<uint8_t> makeInteriorRecord(uint16_t count, uint32_t child, const uint8_t* key,
                                        uint32_t keyLength, uint32_t transaction);

}  // namespace quil::db
