#include "tree_writer.h"

#include <cstring>

#include "page_check.h"
#include "record_format.h"
#include "tree_check.h"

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
    e = descend(db_, tree_, rule_, key, &down, keys_);
    if (e != StorageError::kNone) return e;
    for (auto it = down.rbegin(); it != down.rend(); ++it)
      path_.push_back({std::move(it->page), it->offset});
  }

  e = refuseTakenKey(key);
  if (e != StorageError::kNone) return e;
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
    insertIntoLeaf(leaf, position, record, length);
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

// Where keys are unique, the record at the insertion point (or, at the end of
// the leaf, the next separator above, which began a page) must not have the
// new record's key.
StorageError TreeWriter::refuseTakenKey(const Key& key) {
  if (!rule_.keysUnique()) return StorageError::kNone;
  const CachedPage* leaf = path_[0].page.page();
  if (path_[0].offset < kPageHeaderSize + leaf->used()) {
    const StorageError e = rule_.leafKey(leaf->bytes + path_[0].offset, keys_.key);
    if (e != StorageError::kNone) return e;
    return keys_.key == key ? StorageError::kDuplicateKey : StorageError::kNone;
  }
  for (size_t level = 1; level < path_.size(); ++level) {
    const CachedPage* page = path_[level].page.page();
    const uint32_t next = path_[level].offset + recordLength(page->bytes + path_[level].offset);
    if (next >= kPageHeaderSize + page->used()) continue;
    uint32_t length;
    const uint8_t* separator = separatorOf(page->bytes + next, &length);
    return compareKeys(separator, length, key.data(), key.size()) == 0 ? StorageError::kDuplicateKey
                                                                       : StorageError::kNone;
  }
  return StorageError::kNone;
}

// A record goes where a search under this writer's key rule found its place,
// between the separators that led there, so a page found in order and within
// its separators under that rule stays so; under another rule it has to be
// checked again.
void TreeWriter::insertIntoLeaf(CachedPage* leaf, uint32_t position, const uint8_t* record,
                                uint32_t length) {
  if (leaf->orderedUnder != rule_.identity() || leaf->boundsUnder != rule_.identity())
    leaf->forgetKeyChecks();
  insertBytes(leaf, position, record, length);
}

// A leaf's records become separators when it splits: each must fit an
// interior entry. A key is at most the record's entries plus one byte per
// absent key column, so only very long records need their key built.
StorageError TreeWriter::checkSeparators(CachedPage* leaf) {
  const size_t slack = rule_.keyColumns.size() + 4;
  for (uint16_t at : recordOffsets(leaf)) {
    const uint8_t* r = leaf->bytes + at;
    if (recordLength(r) + slack <= kMaxKeyLength) continue;
    const StorageError e = rule_.leafKey(r, keys_.key);
    if (e != StorageError::kNone) return e;
    if (keys_.key.size() > kMaxKeyLength) return StorageError::kRecordTooLong;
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
  // What is left is a part of what was there: in order and within bounds
  // whenever the whole was.
  const uint64_t ordered = leaf->orderedUnder, bounded = leaf->boundsUnder;
  leaf->recordsMoved();
  leaf->orderedUnder = ordered;
  leaf->boundsUnder = bounded;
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

    // The leftmost leaf under that entry, and the route to it, checked as a
    // descent checks them.
    std::vector<Level> below;
    uint32_t number = readBE32(page->bytes + next + kInteriorChild);
    const size_t depth = path_.size() - 1 - level;  // of `page`
    while (below.size() < level) {
      PageRef child;
      StorageError e = db_.getPage(number, &child);
      if (e == StorageError::kNone) e = checkLevel(tree_, child.page(), depth + 1 + below.size());
      if (e != StorageError::kNone) return e;
      number = readBE32(child.bytes() + kPageHeaderSize + kInteriorChild);
      below.push_back({std::move(child), kPageHeaderSize});
    }
    CachedPage* leaf = below.back().page.page();
    uint32_t position = kPageHeaderSize;
    if (leaf->used() > 0) {
      StorageError e = rule_.leafKey(leaf->bytes + kPageHeaderSize, keys_.key);
      if (e != StorageError::kNone) return e;
      if (compareKeys(keys_.key.data(), keys_.key.size(), key.data(), key.size()) < 0)
        return StorageError::kDamaged;
    }
    if (leaf->used() + length > kPageCapacity) {
      const StorageError e = dropDeleted(leaf, &position);
      if (e != StorageError::kNone) return e;
      if (leaf->used() + length > kPageCapacity) return StorageError::kNone;
    }
    const StorageError e = db_.markPageDirty(leaf);
    if (e != StorageError::kNone) return e;
    db_.detachCursors();
    insertIntoLeaf(leaf, position, record, length);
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
  const StorageError e = rule_.leafKey(first, keys_.key);
  if (e != StorageError::kNone) return e;
  *entry = makeInteriorRecord(count, page.number(), keys_.key.data(), uint32_t(keys_.key.size()),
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
  // The pages a split leaves hold runs of the page's records with the new
  // one at its searched place: in order whenever the page was, under this
  // writer's rule (any interior page's separators are placed so).
  const uint64_t order = kind == kInteriorNode ? kInteriorOrder : rule_.identity();
  const uint64_t kept = page->orderedUnder == order ? order : 0;

  if (head + length <= kPageCapacity) {
    // a. The tail moves to a new page; the record ends the old one.
    PageRef moved;
    e = db_.allocatePage(kind, tag, &moved);
    if (e != StorageError::kNone) return e;
    appendBytes(moved.page(), page->bytes + position, tail);
    cutAt(page, position);
    insertBytes(page, position, record, length);
    page->orderedUnder = moved.page()->orderedUnder = kept;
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
    page->orderedUnder = moved.page()->orderedUnder = alone.page()->orderedUnder = kept;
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
  page->orderedUnder = moved.page()->orderedUnder = kept;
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
