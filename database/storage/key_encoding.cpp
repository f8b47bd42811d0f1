/*
 * Turns column values into the byte keys that compareKeys orders. Each value becomes one
 * component: a presence byte, then bytes whose unsigned order matches the value order for its
 * type. makeLeafKey joins the components of a record's key columns in order, or uses the record
 * identifier when there are none. makeCatalogKey builds a catalog key from a collated name.
 */
#include "key_encoding.h"

namespace quil::db {
namespace {

void appendCollated(Key& key, const uint8_t* bytes, uint32_t length) {
  const size_t at = key.size();
  // One byte more than the text holds the 0x00 that closes the component.
  key.resize(at + length + 1);
  uint8_t* out = key.data() + at;
  for (uint32_t i = 0; i < length; ++i) out[i] = kCollation[bytes[i]];
  out[length] = 0;
}

// Big-endian bytes with the sign bit flipped: signed integers in order.
void appendSignFlipped(Key& key, const uint8_t* bytes, uint32_t length) {
  const size_t at = key.size();
  key.insert(key.end(), bytes, bytes + length);
  // For example, the two-byte -1 (FF FF) becomes 7F FF and 1 (00 01) becomes 80 01, so -1 sorts
  // first.
  key[at] ^= 0x80;
}

// IEEE numbers: positives get the sign bit set, negatives every bit flipped,
// so that the bytes compare like the values.
void appendFloating(Key& key, const uint8_t* bytes, uint32_t length) {
  const size_t at = key.size();
  key.insert(key.end(), bytes, bytes + length);
  // For example, 1.0f (3F 80 00 00) becomes BF 80 00 00, and -1.0f (BF 80 00 00) has every bit
  // flipped to 40 7F FF FF, so it sorts below.
  if (bytes[0] & 0x80) {
    for (uint32_t i = 0; i < length; ++i) key[at + i] = uint8_t(~key[at + i]);
  } else {
    key[at] ^= 0x80;
  }
}

}  // namespace

StorageError appendKeyComponent(Key& key, const ColumnValue& value) {
  if (value.type == kNoValue) {
    // A missing value sorts before any present one, since those start with 0x01.
    key.push_back(0x00);
    return StorageError::kNone;
  }
  const uint32_t fixed = fixedValueLength(value.type);
  // A zero fixed length means a variable-length type; otherwise the value must be exactly that
  // long.
  if (!isStorableType(value.type) || (fixed != 0 && value.length != fixed))
    return StorageError::kBadKeyType;
  key.push_back(0x01);
  switch (value.type) {
    case kSmallIntValue:
    case kIntegerValue:
    case kLongTextValue:
    case kLongBinaryValue:
      appendSignFlipped(key, value.data, value.length);
      break;
    case kTextValue:
    case kBinaryValue:
      appendCollated(key, value.data, value.length);
      break;
    case kFloatValue:
    case kDoubleValue:
      appendFloating(key, value.data, value.length);
      break;
    case kDateValue:
    case kTimeValue:
    case kBooleanValue:
      key.insert(key.end(), value.data, value.data + value.length);
      break;
    default:
      return StorageError::kBadKeyType;
  }
  return StorageError::kNone;
}

StorageError makeLeafKey(const uint8_t* record, uint32_t length, const uint8_t* keyColumns,
                         size_t keyColumnCount, Key& out) {
  out.clear();
  // A record too short to hold its fixed leaf fields is rejected before the identifier is read.
  if (length < kLeafEntries) return StorageError::kBadRecord;
  if (keyColumnCount == 0) {
    out.assign(record + kLeafIdentifier, record + kLeafIdentifier + 4);
    return StorageError::kNone;
  }
  for (size_t i = 0; i < keyColumnCount; ++i) {
    ColumnValue value;
    if (!readColumn(record, length, keyColumns[i], &value)) return StorageError::kBadRecord;
    const StorageError e = appendKeyComponent(out, value);
    if (e != StorageError::kNone) return e;
  }
  return StorageError::kNone;
}

void makeCatalogKey(const uint8_t* name, uint32_t length, Key& out) {
  // The catalog key is two 0x01 bytes, then the collated name closed by 0x00.
  out.assign({0x01, 0x01});
  appendCollated(out, name, length);
}

}  // namespace quil::db
