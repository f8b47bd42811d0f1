/*
 * Checks a page read from the file: pageIsWellFormed checks the kind and the used count, then
 * walks the records from the end of the page header and gives each one to recordIsWellFormed,
 * which checks the length field, the state letter and the contents for that page kind.
 */
#include "page_check.h"

#include "page_format.h"
#include "record_format.h"

namespace quil::db {

bool recordIsWellFormed(uint32_t kind, const uint8_t* record, uint32_t length) {
  if (length < kRecordHeaderSize || readBE16(record + kRecordLength) != length) return false;
  const uint8_t state = record[kRecordState];
  if (state != kLive && state != kDeleted) return false;
  switch (kind) {
    case kTableLeaf:
      return leafRecordIsWellFormed(record, length);
    case kCatalogLeaf:
      return length >= kCatalogName &&
             readBE32(record + kCatalogNameLength) == length - kCatalogName;
    case kInteriorNode:
      return length >= kInteriorKey;
    default:
      return false;
  }
}

bool pageIsWellFormed(const uint8_t* page, std::vector<uint16_t>* recordOffsets) {
  const uint32_t kind = readBE32(page + kPageKind);
  if (kind != kTableLeaf && kind != kCatalogLeaf && kind != kInteriorNode) return false;
  const uint32_t used = readBE16(page + kPageUsed);
  if (used > kPageCapacity) return false;
  const uint32_t end = kPageHeaderSize + used;
  uint32_t at = kPageHeaderSize;
  // The walk succeeds only if the records end exactly at the used end. When a later record fails,
  // the offsets of the earlier records have already been pushed into recordOffsets.
  while (at < end) {
    if (end - at < kRecordHeaderSize) return false;
    const uint32_t length = readBE16(page + at + kRecordLength);
    if (length < kRecordHeaderSize || length > end - at) return false;
    if (!recordIsWellFormed(kind, page + at, length)) return false;
    if (recordOffsets) recordOffsets->push_back(uint16_t(at));
    at += length;
  }
  return true;
}

}  // namespace quil::db
