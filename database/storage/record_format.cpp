/*
 * Encodes and decodes records. EntryReader walks a leaf record one column entry at a time and sets
 * malformed at the first entry that does not fit; leafRecordIsWellFormed and readColumn are built
 * on it. RecordBuilder appends entries after a zeroed header and identifier and writes the header
 * only in finish. makeCatalogRecord and makeInteriorRecord fill their fixed layouts the same way.
 * Fixed-size values take their size from fixedValueLength, and other values from a 4-byte length
 * prefix.
 */
#include "record_format.h"

#include <cstring>

namespace quil::db {

bool isStorableType(uint8_t type) {
  switch (type) {
    case kSmallIntValue:
    case kIntegerValue:
    case kTextValue:
    case kFloatValue:
    case kDoubleValue:
    case kDateValue:
    case kTimeValue:
    case kBooleanValue:
    case kBinaryValue:
    case kLongTextValue:
    case kLongBinaryValue:
      return true;
    default:
      return false;
  }
}

// Gives the stored byte count for fixed-size types and 0 for the rest. For types with a length
// prefix, EntryReader replaces this size with the prefix.
uint32_t fixedValueLength(uint8_t type) {
  switch (type) {
    case kSmallIntValue:
      return 2;
    case kIntegerValue:
    case kFloatValue:
    case kLongTextValue:
    case kLongBinaryValue:
      return 4;
    case kDoubleValue:
      return 8;
    case kDateValue:
    case kTimeValue:
      return 6;
    case kBooleanValue:
      return 1;
    default:
      return 0;
  }
}

namespace {

// Walks the entries of a leaf record. next() gives false at the end or when
// an entry does not parse; `malformed` tells which.
class EntryReader {
 public:
  EntryReader(const uint8_t* record, uint32_t length)
      : record_(record), length_(length), at_(kLeafEntries) {
    // A record shorter than the header plus the identifier is malformed before any entry is read.
    malformed = length < kLeafEntries;
  }

  bool next(uint8_t* column, ColumnValue* value) {
    // Stopping exactly at the record's end is the normal finish, and malformed stays false.
    if (malformed || at_ >= length_) return false;
    if (length_ - at_ < 2) return fail();
    *column = record_[at_];
    const uint8_t type = record_[at_ + 1];
    uint32_t p = at_ + 2;
    if (!isStorableType(type)) return fail();
    uint32_t size = fixedValueLength(type);
    if (hasLengthPrefix(type)) {
      if (length_ - p < 4) return fail();
      size = readBE32(record_ + p);
      p += 4;
    }
    // This compares size with the bytes that remain instead of adding size to p, so a huge 32-bit
    // length cannot wrap around. For example, with length 40, p 20 and size 0xFFFFFFF0, the entry
    // fails here.
    if (size > length_ - p) return fail();
    value->type = type;
    value->data = record_ + p;
    value->length = size;
    at_ = p + size;
    return true;
  }

  bool malformed;

 private:
  bool fail() {
    malformed = true;
    return false;
  }
  const uint8_t* record_;
  uint32_t length_;
  uint32_t at_;
};

// The header every record starts with: its length (0 when longer than a u16
// can say, which insertion refuses), state 'A' and the stamp of
// `transaction`.
void writeLiveHeader(std::vector<uint8_t>* record, uint32_t transaction) {
  const size_t size = record->size();
  // Length 0 marks a record over 65535 bytes, which 16 bits cannot hold.
  writeBE16(record->data() + kRecordLength, size <= 0xFFFF ? uint16_t(size) : 0);
  setRecordState(record->data(), kLive, transaction);
}

}  // namespace

bool leafRecordIsWellFormed(const uint8_t* record, uint32_t length) {
  EntryReader reader(record, length);
  // One bit for each column number, so 32 bytes cover all 256 values of a uint8_t. Column 13 uses
  // byte 1, bit 5.
  uint8_t seen[32] = {};
  uint8_t column;
  ColumnValue value;
  while (reader.next(&column, &value)) {
    const uint8_t bit = uint8_t(1u << (column & 7));
    if (seen[column >> 3] & bit) return false;
    seen[column >> 3] |= bit;
  }
  // If the loop stopped on a parse failure rather than at the end, the record is malformed.
  return !reader.malformed;
}

bool readColumn(const uint8_t* record, uint32_t length, uint8_t column, ColumnValue* out) {
  *out = ColumnValue();
  EntryReader reader(record, length);
  uint8_t c;
  ColumnValue value;
  while (reader.next(&c, &value)) {
    if (c == column) {
      *out = value;
      return true;
    }
  }
  // A column that is not found still returns true with kNoValue. False comes only from an entry
  // that failed to parse before the column was reached.
  return !reader.malformed;
}

// The first ten bytes, the header and the identifier, start as zero. finish fills the header once
// the final size is known.
RecordBuilder::RecordBuilder(uint32_t identifier) : bytes_(kLeafEntries, 0) {
  writeBE32(bytes_.data() + kLeafIdentifier, identifier);
}

void RecordBuilder::beginEntry(uint8_t column, uint8_t type) {
  bytes_.push_back(column);
  bytes_.push_back(type);
}

void RecordBuilder::addValue(uint8_t column, uint8_t type, const void* bytes, uint32_t length) {
  beginEntry(column, type);
  if (hasLengthPrefix(type)) {
    uint8_t prefix[4];
    writeBE32(prefix, length);
    bytes_.insert(bytes_.end(), prefix, prefix + 4);
  }
  const auto* p = static_cast<const uint8_t*>(bytes);
  bytes_.insert(bytes_.end(), p, p + length);
}

void RecordBuilder::addSmallInt(uint8_t column, int16_t value) {
  uint8_t b[2];
  writeBE16(b, uint16_t(value));
  addValue(column, kSmallIntValue, b, 2);
}

void RecordBuilder::addInteger(uint8_t column, int32_t value) {
  uint8_t b[4];
  writeBE32(b, uint32_t(value));
  addValue(column, kIntegerValue, b, 4);
}

void RecordBuilder::addFloat(uint8_t column, float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, 4);
  uint8_t b[4];
  writeBE32(b, bits);
  addValue(column, kFloatValue, b, 4);
}

void RecordBuilder::addDouble(uint8_t column, double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, 8);
  uint8_t b[8];
  // The double's bits are written high word first, which gives the same big-endian order as the
  // other values.
  writeBE32(b, uint32_t(bits >> 32));
  writeBE32(b + 4, uint32_t(bits));
  addValue(column, kDoubleValue, b, 8);
}

void RecordBuilder::addDate(uint8_t column, uint16_t year, uint16_t month, uint16_t day) {
  uint8_t b[6];
  writeBE16(b, year);
  writeBE16(b + 2, month);
  writeBE16(b + 4, day);
  addValue(column, kDateValue, b, 6);
}

void RecordBuilder::addTime(uint8_t column, uint16_t hour, uint16_t minute, uint16_t second) {
  uint8_t b[6];
  writeBE16(b, hour);
  writeBE16(b + 2, minute);
  writeBE16(b + 4, second);
  addValue(column, kTimeValue, b, 6);
}

void RecordBuilder::addBoolean(uint8_t column, bool value) {
  const uint8_t b = value ? 1 : 0;
  addValue(column, kBooleanValue, &b, 1);
}

void RecordBuilder::addText(uint8_t column, const void* bytes, uint32_t length) {
  addValue(column, kTextValue, bytes, length);
}

void RecordBuilder::addBinary(uint8_t column, const void* bytes, uint32_t length) {
  addValue(column, kBinaryValue, bytes, length);
}

void RecordBuilder::addBlobReference(uint8_t column, uint8_t type, uint32_t blob) {
  uint8_t b[4];
  writeBE32(b, blob);
  addValue(column, type, b, 4);
}

const std::vector<uint8_t>& RecordBuilder::finish(uint32_t transaction) {
  writeLiveHeader(&bytes_, transaction);
  return bytes_;
}

std::vector<uint8_t> makeCatalogRecord(uint32_t identifier, uint32_t root, const uint8_t* name,
                                       uint32_t nameLength, uint32_t transaction) {
  // writeLiveHeader takes the length from the vector's size, so the vector is given its full size
  // before the header is written.
  std::vector<uint8_t> r(kCatalogName + nameLength);
  writeLiveHeader(&r, transaction);
  writeBE32(r.data() + kCatalogIdentifier, identifier);
  writeBE32(r.data() + kCatalogRoot, root);
  writeBE32(r.data() + kCatalogNameLength, nameLength);
  if (nameLength) std::memcpy(r.data() + kCatalogName, name, nameLength);
  return r;
}

std::vector<uint8_t> makeInteriorRecord(uint16_t count, uint32_t child, const uint8_t* key,
                                        uint32_t keyLength, uint32_t transaction) {
  std::vector<uint8_t> r(kInteriorKey + keyLength);
  writeLiveHeader(&r, transaction);
  writeBE16(r.data() + kInteriorCount, count);
  writeBE32(r.data() + kInteriorChild, child);
  if (keyLength) std::memcpy(r.data() + kInteriorKey, key, keyLength);
  return r;
}

}  // namespace quil::db
