// Storing, loading and deleting BLOBs as pieces in "sys$blob" (the rows are
// described in blob_format.h). A directory that reaches 500 pairs is stored
// and the next one starts with (its identifier, 0).
#include <algorithm>
#include <cstring>

#include "blob_format.h"
#include "database_file.h"
#include "tree_cursor.h"
#include "tree_writer.h"

namespace quil::db {
namespace {

Key blobKey(uint32_t identifier) {
  Key key(4);
  writeBE32(key.data(), identifier);
  return key;
}

// Reads the piece `identifier` through `cursor`: its kind and bytes. The
// pieces of a BLOB are stored one after another, so the piece sought is
// often the record after the cursor's, which is reached for less than a
// search from the root.
StorageError readPiece(TreeCursor& cursor, uint32_t identifier, uint32_t* kind,
                       const uint8_t** data, uint32_t* length) {
  const uint8_t* record = cursor.currentRecord();
  bool found = false, exact = false;
  if (record && readBE32(record + kLeafIdentifier) < identifier) {
    const StorageError e = cursor.next(&found);
    if (e != StorageError::kNone) return e;
    record = found ? cursor.currentRecord() : nullptr;
    exact = record && readBE32(record + kLeafIdentifier) == identifier;
  }
  if (!exact) {
    const StorageError e = cursor.seek(blobKey(identifier), &found, &exact);
    if (e != StorageError::kNone) return e;
    if (!exact) return StorageError::kNoSuchBlob;
    record = cursor.currentRecord();
  }
  return readBlobPiece(record, kind, data, length) ? StorageError::kNone : StorageError::kDamaged;
}

// Visits every piece of a BLOB in order, directories before what they list.
// Checks what a damaged file could get wrong: missing pieces, unknown kinds,
// lengths that disagree with the directory, directories met twice (cycles),
// nesting, and a total larger than the file could hold.
template <typename Visit>
StorageError walkBlob(TreeCursor& cursor, uint32_t identifier, uint64_t sizeLimit, Visit visit) {
  struct Directory {
    std::vector<uint8_t> pairs;
    size_t next = 0;
  };
  std::vector<Directory> open;
  std::vector<uint32_t> seen;
  uint64_t total = 0;

  auto enter = [&](uint32_t id, uint32_t expectedLength, bool listed) -> StorageError {
    uint32_t kind, length;
    const uint8_t* data;
    StorageError e = readPiece(cursor, id, &kind, &data, &length);
    if (e == StorageError::kNoSuchBlob && listed) return StorageError::kDamaged;
    if (e != StorageError::kNone) return e;
    if (kind == kDataPiece) {
      if (listed && length != expectedLength) return StorageError::kDamaged;
      total += length;
      if (total > sizeLimit) return StorageError::kDamaged;
      return visit(id, data, length);
    }
    if (kind != kDirectoryPiece || length % 8 != 0 || (listed && expectedLength != 0))
      return StorageError::kDamaged;
    if (std::find(seen.begin(), seen.end(), id) != seen.end() || open.size() >= kMaxBlobNesting)
      return StorageError::kDamaged;
    seen.push_back(id);
    Directory directory;
    directory.pairs.assign(data, data + length);
    e = visit(id, nullptr, 0);
    if (e != StorageError::kNone) return e;
    open.push_back(std::move(directory));
    return StorageError::kNone;
  };

  StorageError e = enter(identifier, 0, false);
  while (e == StorageError::kNone && !open.empty()) {
    Directory& top = open.back();
    if (top.next + 8 > top.pairs.size()) {
      open.pop_back();
      continue;
    }
    const uint32_t id = readBE32(top.pairs.data() + top.next);
    const uint32_t length = readBE32(top.pairs.data() + top.next + 4);
    top.next += 8;
    e = enter(id, length, true);
  }
  return e;
}

}  // namespace

StorageError DatabaseFile::storeBlob(const uint8_t* bytes, size_t size, uint32_t* identifier) {
  StorageError e = writable();
  if (e != StorageError::kNone) return e;
  if (size >= options_.maxFileSize) return StorageError::kFileFull;
  Tree* tree = nullptr;
  e = findTree(kSysBlob, &tree);
  if (e != StorageError::kNone) return e;
  const KeyRule rule;
  std::vector<uint32_t> stored;
  std::vector<uint8_t> value;

  auto storePiece = [&](uint32_t kind, const uint8_t* data, uint32_t length,
                        uint32_t* id) -> StorageError {
    StorageError s = nextRecordIdentifier(id);
    if (s != StorageError::kNone) return s;
    value.resize(4 + size_t(length));
    writeBE32(value.data(), kind);
    if (length) std::memcpy(value.data() + 4, data, length);
    RecordBuilder builder(*id);
    builder.addBinary(kBlobPieceColumn, value.data(), uint32_t(value.size()));
    const std::vector<uint8_t>& record = builder.finish(transaction_);
    TreeWriter writer(*this, *tree, rule);
    s = writer.insert(record.data(), uint32_t(record.size()));
    if (s == StorageError::kNone) stored.push_back(*id);
    return s;
  };

  if (size <= kBlobPieceSize) {
    e = storePiece(kDataPiece, bytes, uint32_t(size), identifier);
  } else {
    std::vector<uint8_t> directory;
    auto addPair = [&](uint32_t id, uint32_t length) {
      uint8_t pair[8];
      writeBE32(pair, id);
      writeBE32(pair + 4, length);
      directory.insert(directory.end(), pair, pair + 8);
    };
    for (size_t at = 0; at < size && e == StorageError::kNone; at += kBlobPieceSize) {
      const uint32_t length = uint32_t(std::min<size_t>(kBlobPieceSize, size - at));
      uint32_t id;
      e = storePiece(kDataPiece, bytes + at, length, &id);
      if (e != StorageError::kNone) break;
      addPair(id, length);
      if (directory.size() == kBlobDirectoryPairs * 8) {
        e = storePiece(kDirectoryPiece, directory.data(), uint32_t(directory.size()), &id);
        directory.clear();
        addPair(id, 0);
      }
    }
    if (e == StorageError::kNone)
      e = storePiece(kDirectoryPiece, directory.data(), uint32_t(directory.size()), identifier);
  }
  if (e != StorageError::kNone) {
    // Take back the pieces already stored; what cannot be taken back is
    // unreachable and goes with a rollback.
    TreeCursor cursor(this, tree, Key(), {});
    for (uint32_t id : stored) {
      bool found, exact;
      if (cursor.seek(blobKey(id), &found, &exact) == StorageError::kNone && exact)
        cursor.deleteCurrent();
    }
  }
  return e;
}

StorageError DatabaseFile::loadBlob(uint32_t identifier, std::vector<uint8_t>* bytes) {
  bytes->clear();
  Tree* tree = nullptr;
  StorageError e = findTree(kSysBlob, &tree);
  if (e != StorageError::kNone) return e;
  TreeCursor cursor(this, tree, Key(), {});
  const uint64_t limit = uint64_t(pageCount_) * kPageSize;
  e = walkBlob(cursor, identifier, limit, [&](uint32_t, const uint8_t* data, uint32_t length) {
    bytes->insert(bytes->end(), data, data + length);
    return StorageError::kNone;
  });
  if (e != StorageError::kNone) bytes->clear();
  return e;
}

StorageError DatabaseFile::deleteBlob(uint32_t identifier) {
  StorageError e = writable();
  if (e != StorageError::kNone) return e;
  Tree* tree = nullptr;
  e = findTree(kSysBlob, &tree);
  if (e != StorageError::kNone) return e;
  TreeCursor cursor(this, tree, Key(), {});
  std::vector<uint32_t> pieces;
  e = walkBlob(cursor, identifier, uint64_t(pageCount_) * kPageSize,
               [&](uint32_t id, const uint8_t*, uint32_t) {
                 pieces.push_back(id);
                 return StorageError::kNone;
               });
  for (size_t i = 0; i < pieces.size() && e == StorageError::kNone; ++i) {
    bool found, exact;
    e = cursor.seek(blobKey(pieces[i]), &found, &exact);
    if (e == StorageError::kNone) e = exact ? cursor.deleteCurrent() : StorageError::kDamaged;
  }
  return e;
}

}  // namespace quil::db
