#include "tree_search.h"

#include "record_format.h"

namespace quil::db {

const std::vector<uint16_t>& recordOffsets(CachedPage* page) {
  if (!page->recordOffsetsValid) {
    page->recordOffsets.clear();
    const uint32_t end = kPageHeaderSize + page->used();
    for (uint32_t at = kPageHeaderSize; at < end; at += recordLength(page->bytes + at))
      page->recordOffsets.push_back(uint16_t(at));
    page->recordOffsetsValid = true;
  }
  return page->recordOffsets;
}

StorageError lowerBound(CachedPage* page, const KeyRule& rule, const Key& key, Key& scratch,
                        size_t* index) {
  const std::vector<uint16_t>& offsets = recordOffsets(page);
  const bool interior = page->kind() == kInteriorNode;
  size_t low = 0, high = offsets.size();
  while (low < high) {
    const size_t middle = low + (high - low) / 2;
    const uint8_t* record = page->bytes + offsets[middle];
    int order;
    if (interior) {
      uint32_t length;
      const uint8_t* separator = separatorOf(record, &length);
      order = compareKeys(separator, length, key.data(), key.size());
    } else {
      const StorageError e = rule.leafKey(record, scratch);
      if (e != StorageError::kNone) return e;
      order = compareKeys(scratch.data(), scratch.size(), key.data(), key.size());
    }
    if (order < 0)
      low = middle + 1;
    else
      high = middle;
  }
  *index = low;
  return StorageError::kNone;
}

namespace {

// Follows first entries down from `number` until a leaf, appending to `path`.
StorageError leftmostFrom(DatabaseFile& db, const Tree& tree, uint32_t number, Path* path) {
  while (path->size() < kMaxTreeDepth) {
    PageRef page;
    const StorageError e = db.getPage(number, &page);
    if (e != StorageError::kNone) return e;
    const uint32_t kind = page.page()->kind();
    if (kind == kInteriorNode) {
      if (page.page()->used() == 0) return StorageError::kDamaged;
      number = readBE32(page.bytes() + kPageHeaderSize + kInteriorChild);
      path->push_back({std::move(page), kPageHeaderSize});
    } else if (kind == tree.leafKind) {
      path->push_back({std::move(page), kPageHeaderSize});
      return StorageError::kNone;
    } else {
      return StorageError::kDamaged;
    }
  }
  return StorageError::kDamaged;
}

}  // namespace

StorageError descend(DatabaseFile& db, const Tree& tree, const KeyRule& rule, const Key& key,
                     Path* path, Key& scratch) {
  path->clear();
  uint32_t number = tree.root;
  while (path->size() < kMaxTreeDepth) {
    PageRef page;
    StorageError e = db.getPage(number, &page);
    if (e != StorageError::kNone) return e;
    CachedPage* p = page.page();
    const uint32_t kind = p->kind();
    if (kind != kInteriorNode && kind != tree.leafKind) return StorageError::kDamaged;
    size_t index;
    e = lowerBound(p, rule, key, scratch, &index);
    if (e != StorageError::kNone) return e;
    const std::vector<uint16_t>& offsets = recordOffsets(p);
    if (kind == kInteriorNode) {
      if (offsets.empty()) return StorageError::kDamaged;
      const uint32_t at = offsets[index > 0 ? index - 1 : 0];
      number = readBE32(p->bytes + at + kInteriorChild);
      path->push_back({std::move(page), at});
    } else {
      const uint32_t at = index < offsets.size() ? offsets[index] : kPageHeaderSize + p->used();
      path->push_back({std::move(page), at});
      return StorageError::kNone;
    }
  }
  return StorageError::kDamaged;
}

StorageError descendLeftmost(DatabaseFile& db, const Tree& tree, Path* path) {
  path->clear();
  return leftmostFrom(db, tree, tree.root, path);
}

StorageError nextLeaf(DatabaseFile& db, const Tree& tree, Path* path, bool* moved) {
  *moved = false;
  while (path->size() > 1) {
    path->pop_back();
    PathLevel& level = path->back();
    CachedPage* p = level.page.page();
    const uint32_t next = level.offset + recordLength(p->bytes + level.offset);
    if (next < kPageHeaderSize + p->used()) {
      level.offset = next;
      const StorageError e =
          leftmostFrom(db, tree, readBE32(p->bytes + next + kInteriorChild), path);
      if (e != StorageError::kNone) return e;
      *moved = true;
      return StorageError::kNone;
    }
  }
  path->clear();
  return StorageError::kNone;
}

}  // namespace quil::db
