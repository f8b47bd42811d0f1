// The byte layout of a database file: the 64-byte header, 8192-byte pages
// with an 18-byte header, and the records packed in them. All multi-byte
// integers are big-endian.
#pragma once
#include <cstdint>

#include "runtime/base/byte_order.h"

namespace quil::db {

// File header.
constexpr uint32_t kFileMagic = 0xFEEDDBDB;
constexpr uint32_t kFormatVersion = 1;
constexpr uint32_t kFileHeaderSize = 64;
constexpr uint32_t kHeaderMagic = 0;
constexpr uint32_t kHeaderVersion = 4;
constexpr uint32_t kHeaderTransaction = 8;     // most recently begun write transaction
constexpr uint32_t kHeaderInTransaction = 12;  // 1 while a commit is being written
constexpr uint32_t kHeaderNextRecord = 16;     // next record identifier
constexpr uint32_t kHeaderCatalogRoot = 20;    // root page of the catalog tree

// Pages. Page n starts at 64 + n * 8192.
constexpr uint32_t kPageSize = 8192;
constexpr uint32_t kPageHeaderSize = 18;
constexpr uint32_t kPageCapacity = kPageSize - kPageHeaderSize;  // record bytes: 8174
constexpr uint32_t kPageKind = 0;
constexpr uint32_t kPageTag = 4;
constexpr uint32_t kPageTransaction = 8;  // transaction that last modified the page
constexpr uint32_t kPagePrevious = 12;    // page modified before it in that transaction
constexpr uint32_t kPageUsed = 16;        // record bytes in use from offset 18
constexpr uint32_t kNoPage = 0xFFFFFFFF;

constexpr uint32_t kCatalogLeaf = 0xBEEF0002;
constexpr uint32_t kTableLeaf = 0xBEEF0003;
constexpr uint32_t kInteriorNode = 0x0001BEEF;

// Files keep 32-bit offsets: they stop growing before 2^31 - 1 bytes.
constexpr uint32_t kMaxFileSize = 0x7FFFFFFF;
constexpr uint32_t kMaxPageCount = (kMaxFileSize - kFileHeaderSize) / kPageSize;

inline uint32_t pageOffset(uint32_t page) { return kFileHeaderSize + page * kPageSize; }

// Record header, common to every record kind.
constexpr uint32_t kRecordLength = 0;  // u16, header included
constexpr uint32_t kRecordState = 2;   // 'A' live, 'D' deleted
constexpr uint32_t kRecordHeaderSize = 6;
constexpr uint8_t kLive = 'A';
constexpr uint8_t kDeleted = 'D';

// Table leaf record: identifier, then entries (column, type code, value).
constexpr uint32_t kLeafIdentifier = 6;
constexpr uint32_t kLeafEntries = 10;
// Catalog record: identifier, root page, name length, name.
constexpr uint32_t kCatalogIdentifier = 6;
constexpr uint32_t kCatalogRoot = 10;
constexpr uint32_t kCatalogNameLength = 14;
constexpr uint32_t kCatalogName = 18;
// Interior record: entry count, child page, separator key.
constexpr uint32_t kInteriorCount = 6;
constexpr uint32_t kInteriorChild = 8;
constexpr uint32_t kInteriorKey = 12;

// Keys become separators of interior entries. An entry with the longest key
// must fit a new root beside the root's first entry (which has an empty key),
// so that every split ends.
constexpr uint32_t kMaxKeyLength = kPageCapacity - 2 * kInteriorKey;

// Writes the record's state letter and stamp: the transaction number as a
// big-endian word at offset 2, then the letter over its top byte, so the
// stamp keeps the number's low 24 bits.
inline void setRecordState(uint8_t* record, uint8_t state, uint32_t transaction) {
  writeBE32(record + kRecordState, transaction);
  record[kRecordState] = state;
}

}  // namespace quil::db
