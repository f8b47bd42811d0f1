// The rows of "sys$blob": one per BLOB piece, keyed by its identifier, with
// the piece in column 1 (binary): a u32 kind, then the piece's bytes. A data
// piece holds up to 4000 bytes of the BLOB; a directory holds pairs of u32
// (piece identifier, length), length 0 for a directory nested in it. A BLOB
// of up to 4000 bytes is one data piece; a longer one is named by its last
// directory (blob_store.cpp).
#pragma once
#include <cstddef>
#include <cstdint>

#include "record_format.h"

namespace quil::db {

constexpr uint32_t kBlobPieceSize = 4000;
constexpr uint32_t kBlobDirectoryPairs = 500;
constexpr uint8_t kBlobPieceColumn = 1;
constexpr uint32_t kDataPiece = 0;
constexpr uint32_t kDirectoryPiece = 1;
// Directories nest one per 500 pairs; no file holds more than this.
constexpr size_t kMaxBlobNesting = 4096;

// The kind and bytes of the piece a "sys$blob" row holds; false when the row
// holds no piece.
inline bool readBlobPiece(const uint8_t* record, uint32_t* kind, const uint8_t** data,
                          uint32_t* length) {
  ColumnValue value;
  if (!readColumn(record, recordLength(record), kBlobPieceColumn, &value) ||
      value.type != kBinaryValue || value.length < 4)
    return false;
  *kind = readBE32(value.data);
  *data = value.data + 4;
  *length = value.length - 4;
  return true;
}

}  // namespace quil::db
