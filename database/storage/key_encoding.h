// Sort keys. Every tree orders its records by a byte string compared as
// unsigned bytes, the shorter first when one is a prefix of the other. Keys
// of table records are built from their key columns so that this plain
// comparison sorts the values: numbers by value (negatives first), text
// through the collation table, a missing value before any value.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "record_format.h"
#include "storage_error.h"

namespace quil::db {

using Key = std::vector<uint8_t>;

// The collation table: byte b sorts as kCollation[b].
extern const uint8_t kCollation[256];

inline int compareKeys(const uint8_t* a, size_t aLength, const uint8_t* b, size_t bLength) {
  const size_t common = aLength < bLength ? aLength : bLength;
  const int c = common ? std::memcmp(a, b, common) : 0;
  if (c != 0) return c;
  return aLength < bLength ? -1 : aLength > bLength ? 1 : 0;
}

inline bool keyStartsWith(const uint8_t* key, size_t length, const uint8_t* prefix,
                          size_t prefixLength) {
  return length >= prefixLength &&
         (prefixLength == 0 || std::memcmp(key, prefix, prefixLength) == 0);
}

// Appends the key component of one column value: 0x00 for no value,
// otherwise 0x01 and the value's order-preserving bytes. Types that cannot
// be key columns (timestamp and unknown codes) give kBadKeyType.
StorageError appendKeyComponent(Key& key, const ColumnValue& value);

// The key of a table leaf record under `keyColumns` (in key order); with no
// key columns, the record identifier's four bytes.
StorageError makeLeafKey(const uint8_t* record, uint32_t length, const uint8_t* keyColumns,
                         size_t keyColumnCount, Key& out);

// The key of a catalog record: 0x01 0x01, the collated name, 0x00.
void makeCatalogKey(const uint8_t* name, uint32_t length, Key& out);

}  // namespace quil::db
