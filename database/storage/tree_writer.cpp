#include "tree_writer.h"

#include <cstring>

#include "page_check.h"
#include "record_format.h"

namespace quil::db {
namespace {

void insertBytes(CachedPage* page, uint32_t position, const uint8_t* bytes, uint32_t length) {
  uint8_t* b = page->bytes;
  const uint32_t end = kPageHeaderSize + page->used();
  std::memmove(b + position + length, b + position, end - position);
  std::memcpy(b + position, bytes, length);
  writeBE16(b + kPageUsed, uint16_t(page->used() + length));
  page->recordInserted(position, length);
}

void appendBytes(CachedPage* page, const uint8_t* bytes, uint32_t length) {
  insertBytes(page, kPageHeaderSize + page->used(), bytes, length);
}

// Ends the page's records at `position`; the bytes after it become zero.
void cutAt(CachedPage* page, uint32_t position) {
  const uint32_t end = kPageHeaderSize + page->used();
  std::memset(page->bytes + position, 0, end - position);
  writeBE16(page->bytes + kPageUsed, uint16_t(position - kPageHeaderSize));
  page->recordsMoved();
}

// The entry count an interior entry carries for the records in [from, to):
// one per leaf record, an interior entry's own count for interior records.
uint16_t entryCount(const uint8_t* page, uint32_t from, uint32_t to) {
  const bool interior = readBE32(page + kPageKind) == kInteriorNode;
  uint32_t count = 0;
  for (uint32_t at = from; at < to; at += recordLength(page + at))
    count += interior ? readBE16(page + at + kInteriorCount) : 1;
  return uint16_t(count > 0xFFFF ? 0xFFFF : count);
}

}  // namespace

StorageError TreeWriter::insert(const uint8_t* record, uint32_t length) {
  static const Path none;
  return insert(record, length, Key(), none, ~uint64_t(0));
}

StorageError TreeWriter::insert(const uint8_t* record, uint32_t length, const Key& foundKey,
                                const Path& found, uint64_t version) {
  StorageError e = db_.writable();
  if (e != StorageError::kNone) return e;
  if (length < kRecordHeaderSize || readBE16(record + kRecordLength) != length)
    return StorageError::kBadRecord;
  if (length > kPageCapacity) return StorageError::kRecordTooLong;
  if (!recordIsWellFormed(tree_.leafKind, record, length)) return StorageError::kBadRecord;
  Key key;
  e = rule_.leafKey(record, key);
  if (e != StorageError::kNone) return e;
  if (key.size() > kMaxKeyLength) return StorageError::kRecordTooLong;

  path_.clear();
  if (version == db_.layoutVersion() && !found.empty() && key == foundKey) {
    for (auto it = found.rbegin(); it != found.rend(); ++it)
      path_.push_back({it->page, it->offset});
  } else {
    Path down;
    e = descend(db_, tree_, rule_, key, &down, scratch_);
    if (e != StorageError::kNone) return e;
    for (auto it = down.rbegin(); it != down.rend(); ++it)
      path_.push_back({std::move(it->page), it->offset});
  }

  CachedPage* leaf = path_[0].page.page();
  uint32_t position = path_[0].offset;
  if (leaf->used() + length > kPageCapacity) {
    e = dropDeleted(leaf, &position);
    if (e != StorageError::kNone) return e;
  }
  if (leaf->used() + length <= kPageCapacity) {
    e = db_.markPageDirty(leaf);
    if (e != StorageError::kNone) return e;
    db_.detachCursors();
    insertBytes(leaf, position, record, length);
    return StorageError::kNone;
  }
  if (position == kPageHeaderSize + leaf->used()) {
    bool placed = false;
    e = tryNextLeaf(key, record, length, &placed);
    if (e != StorageError::kNone || placed) return e;
  }

  // A split. Settle everything that can fail first.
  const uint32_t levels = uint32_t(path_.size());
  e = db_.reserve(4 * (levels + 1), levels + 1);
  if (e == StorageError::kNone) e = checkSeparators(leaf);
  if (e == StorageError::kNone && !tree_.isCatalog()) {
    e = db_.findCatalogRecord(tree_, &catalogPage_, &catalogOffset_);
    if (e == StorageError::kNone) e = db_.markPageDirty(catalogPage_.page());
  }
  if (e != StorageError::kNone) return e;
  db_.detachCursors();
  return place(0, position, record, length);
}

// A leaf's records become separators when it splits: each must fit an
// interior entry. A key is at most the record's entries plus one byte per
// absent key column, so only very long records need their key built.
StorageError TreeWriter::checkSeparators(CachedPage* leaf) {
  const size_t slack = rule_.keyColumns.size() + 4;
  for (uint16_t at : recordOffsets(leaf)) {
    const uint8_t* r = leaf->bytes + at;
    if (recordLength(r) + slack <= kMaxKeyLength) continue;
    const StorageError e = rule_.leafKey(r, scratch_);
    if (e != StorageError::kNone) return e;
    if (scratch_.size() > kMaxKeyLength) return StorageError::kRecordTooLong;
  }
  return StorageError::kNone;
}

// Deleted records stay in their page until it is full; then they go, which
// may save a split. Rollback brings them back with the page's kept contents.
StorageError TreeWriter::dropDeleted(CachedPage* leaf, uint32_t* position) {
  const uint32_t end = kPageHeaderSize + leaf->used();
  bool any = false;
  for (uint32_t at = kPageHeaderSize; at < end && !any; at += recordLength(leaf->bytes + at))
    any = !recordIsLive(leaf->bytes + at);
  if (!any) return StorageError::kNone;
  const StorageError e = db_.markPageDirty(leaf);
  if (e != StorageError::kNone) return e;
  db_.detachCursors();
  uint8_t* b = leaf->bytes;
  uint32_t to = kPageHeaderSize;
  uint32_t newPosition = *position;
  for (uint32_t at = kPageHeaderSize; at < end;) {
    const uint32_t length = recordLength(b + at);
    if (recordIsLive(b + at)) {
      if (to != at) std::memmove(b + to, b + at, length);
      to += length;
    } else if (at < *position) {
      newPosition -= length;
    }
    at += length;
  }
  std::memset(b + to, 0, end - to);
  writeBE16(b + kPageUsed, uint16_t(to - kPageHeaderSize));
  leaf->recordsMoved();
  *position = newPosition;
  return StorageError::kNone;
}

// A record that would end a full leaf while its key equals the next leaf's
// separator may begin that leaf instead, which holds nothing smaller. This
// saves a split each time rows deleted at a leaf's start come back.
StorageError TreeWriter::tryNextLeaf(const Key& key, const uint8_t* record, uint32_t length,
                                     bool* placed) {
  for (size_t level = 1; level < path_.size(); ++level) {
    CachedPage* page = path_[level].page.page();
    const uint32_t next = path_[level].offset + recordLength(page->bytes + path_[level].offset);
    if (next >= kPageHeaderSize + page->used()) continue;
    uint32_t separatorLength;
    const uint8_t* separator = separatorOf(page->bytes + next, &separatorLength);
    if (compareKeys(separator, separatorLength, key.data(), key.size()) != 0)
      return StorageError::kNone;

    // The leftmost leaf under that entry, and the route to it.
    std::vector<Level> below;
    uint32_t number = readBE32(page->bytes + next + kInteriorChild);
    for (;;) {
      if (below.size() >= level) return StorageError::kNone;  // not the depth of a sound tree
      PageRef child;
      const StorageError e = db_.getPage(number, &child);
      if (e != StorageError::kNone) return e;
      const uint32_t kind = child.page()->kind();
      if (kind == tree_.leafKind) {
        below.push_back({std::move(child), kPageHeaderSize});
        break;
      }
      if (kind != kInteriorNode || child.page()->used() == 0) return StorageError::kDamaged;
      number = readBE32(child.bytes() + kPageHeaderSize + kInteriorChild);
      below.push_back({std::move(child), kPageHeaderSize});
    }
    if (below.size() != level) return StorageError::kNone;
    CachedPage* leaf = below.back().page.page();
    uint32_t position = kPageHeaderSize;
    if (leaf->used() + length > kPageCapacity) {
      const StorageError e = dropDeleted(leaf, &position);
      if (e != StorageError::kNone) return e;
      if (leaf->used() + length > kPageCapacity) return StorageError::kNone;
    }
    const StorageError e = db_.markPageDirty(leaf);
    if (e != StorageError::kNone) return e;
    db_.detachCursors();
    insertBytes(leaf, position, record, length);
    *placed = true;
    return StorageError::kNone;
  }
  return StorageError::kNone;
}

StorageError TreeWriter::entryFor(const PageRef& page, uint32_t from, uint32_t to,
                                  std::vector<uint8_t>* entry) {
  const uint8_t* first = page.bytes() + from;
  const uint16_t count = entryCount(page.bytes(), from, to);
  if (page.page()->kind() == kInteriorNode) {
    uint32_t length;
    const uint8_t* separator = separatorOf(first, &length);
    *entry = makeInteriorRecord(count, page.number(), separator, length, db_.currentTransaction());
    return StorageError::kNone;
  }
  const StorageError e = rule_.leafKey(first, scratch_);
  if (e != StorageError::kNone) return e;
  *entry = makeInteriorRecord(count, page.number(), scratch_.data(), uint32_t(scratch_.size()),
                              db_.currentTransaction());
  return StorageError::kNone;
}

// Puts the route above `level` back to the one saved before entries were
// placed there. New roots made meanwhile lead to the old root through their
// first entry.
void TreeWriter::restoreRoute(size_t level, const std::vector<Level>& saved) {
  for (size_t i = 0; i < saved.size(); ++i) path_[level + 1 + i] = saved[i];
  for (size_t k = level + 1 + saved.size(); k < path_.size(); ++k)
    path_[k].offset = kPageHeaderSize;
}

// Inserts `record` at `position` in the page at `level` of the path,
// splitting as needed. Afterwards path_[level] is where the record landed and
// the levels above lead to it.
StorageError TreeWriter::place(size_t level, uint32_t position, const uint8_t* record,
                               uint32_t length) {
  PageRef self = path_[level].page;
  CachedPage* page = self.page();
  StorageError e = db_.markPageDirty(page);
  if (e != StorageError::kNone) return e;
  const uint32_t used = page->used();
  if (used + length <= kPageCapacity) {
    insertBytes(page, position, record, length);
    path_[level].offset = position;
    return StorageError::kNone;
  }
  const uint32_t head = position - kPageHeaderSize;
  const uint32_t tail = used - head;
  const uint32_t kind = page->kind();
  const uint32_t tag = readBE32(page->bytes + kPageTag);
  std::vector<uint8_t> entry;

  if (head + length <= kPageCapacity) {
    // a. The tail moves to a new page; the record ends the old one.
    PageRef moved;
    e = db_.allocatePage(kind, tag, &moved);
    if (e != StorageError::kNone) return e;
    appendBytes(moved.page(), page->bytes + position, tail);
    cutAt(page, position);
    insertBytes(page, position, record, length);
    e = entryFor(moved, kPageHeaderSize, kPageHeaderSize + tail, &entry);
    if (e != StorageError::kNone) return e;
    const std::vector<Level> saved(path_.begin() + long(level) + 1, path_.end());
    e = placeEntries(level, entry, nullptr);
    if (e != StorageError::kNone) return e;
    restoreRoute(level, saved);
    path_[level] = {self, position};
    return StorageError::kNone;
  }

  if (length + tail > kPageCapacity) {
    // b. The tail and the record each get a new page.
    PageRef moved, alone;
    e = db_.allocatePage(kind, tag, &moved);
    if (e == StorageError::kNone) e = db_.allocatePage(kind, tag, &alone);
    if (e != StorageError::kNone) return e;
    appendBytes(moved.page(), page->bytes + position, tail);
    cutAt(page, position);
    appendBytes(alone.page(), record, length);
    std::vector<uint8_t> tailEntry;
    e = entryFor(alone, kPageHeaderSize, kPageHeaderSize + length, &entry);
    if (e == StorageError::kNone)
      e = entryFor(moved, kPageHeaderSize, kPageHeaderSize + tail, &tailEntry);
    if (e == StorageError::kNone) e = placeEntries(level, entry, &tailEntry);
    if (e != StorageError::kNone) return e;
    path_[level] = {alone, kPageHeaderSize};
    return StorageError::kNone;
  }

  // c. One new page takes the record followed by the tail.
  PageRef moved;
  e = db_.allocatePage(kind, tag, &moved);
  if (e != StorageError::kNone) return e;
  appendBytes(moved.page(), record, length);
  appendBytes(moved.page(), page->bytes + position, tail);
  cutAt(page, position);
  e = entryFor(moved, kPageHeaderSize, kPageHeaderSize + length + tail, &entry);
  if (e == StorageError::kNone) e = placeEntries(level, entry, nullptr);
  if (e != StorageError::kNone) return e;
  path_[level] = {moved, kPageHeaderSize};
  return StorageError::kNone;
}

// Inserts the entries for pages split from the page at `level` into its
// parent, right after that page's own entry; a root gets a new root first.
// Afterwards the levels above `level` lead to the first entry.
StorageError TreeWriter::placeEntries(size_t level, const std::vector<uint8_t>& first,
                                      const std::vector<uint8_t>* second) {
  StorageError e;
  if (level + 1 == path_.size()) {
    PageRef root;
    e = db_.allocatePage(kInteriorNode, &root);
    if (e != StorageError::kNone) return e;
    const std::vector<uint8_t> only =
        makeInteriorRecord(0, path_[level].page.number(), nullptr, 0, db_.currentTransaction());
    appendBytes(root.page(), only.data(), uint32_t(only.size()));
    e = db_.setRoot(tree_, root.number(), catalogPage_, catalogOffset_);
    if (e != StorageError::kNone) return e;
    path_.push_back({root, kPageHeaderSize});
  }
  const size_t up = level + 1;
  const uint32_t after = path_[up].offset + recordLength(path_[up].page.bytes() + path_[up].offset);
  e = place(up, after, first.data(), uint32_t(first.size()));
  if (e != StorageError::kNone || !second) return e;
  const Level base = path_[up];
  const std::vector<Level> saved(path_.begin() + long(up) + 1, path_.end());
  e = place(up, base.offset + uint32_t(first.size()), second->data(), uint32_t(second->size()));
  if (e != StorageError::kNone) return e;
  restoreRoute(up, saved);
  path_[up] = base;
  return StorageError::kNone;
}

}  // namespace quil::db
