// The check every page passes when it is read from the file, so that the
// trees can then walk it without further bounds checks: a known kind, a used
// count within the page, records that tile the used bytes exactly, each long
// enough for its kind, live or deleted, with well-formed contents (column
// entries of table records, the name length of catalog records).
#pragma once
#include <cstdint>
#include <vector>

namespace quil::db {

// Whether the page passes; when `recordOffsets` is given, the offsets of its
// records are added to it on the way.
bool pageIsWellFormed(const uint8_t* page, std::vector<uint16_t>* recordOffsets = nullptr);

// Whether one record of `length` bytes is well formed for a page of `kind`.
bool recordIsWellFormed(uint32_t kind, const uint8_t* record, uint32_t length);

}  // namespace quil::db
