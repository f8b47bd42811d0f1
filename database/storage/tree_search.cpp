/*
 * Finds records in a tree's pages for cursors and the writer. recordOffsets caches where each
 * page's records start, and lowerBound binary-searches those offsets by key. descend walks from
 * the root, checking each page against the bounds its parent entries set, and records one path
 * level per page. When the search lands at a leaf's start, descend hands over to checkLeafBefore.
 * descendLeftmost and nextLeaf share leftmostFrom to follow first entries down to a leaf.
 */
#include "tree_search.h"

#include "record_format.h"
#include "tree_check.h"

namespace quil::db {

// The cached offsets are rebuilt only while recordOffsetsValid is false, so whatever moves a
// page's records has to clear that flag first.
const std::vector<uint16_t>& recordOffsets(CachedPage* page) {
  if (!page->recordOffsetsValid) {
    const uint32_t end = kPageHeaderSize + page->used();
    page->recordOffsets.clear();
    for (uint32_t at = kPageHeaderSize; at < end; at += recordLength(page->bytes + at))
      page->recordOffsets.push_back(uint16_t(at));
    page->recordOffsetsValid = true;
  }
  return page->recordOffsets;
}

// A smaller key moves low past middle, so low ends on the first record not smaller than `key`. For
// example, keys 10, 20, 20, 30 searched for 20 give middle 2 (high=2), then middle 1 (high=1),
// then middle 0 (low=1), so the index is 1.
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
StorageError leftmostFrom(DatabaseFile& db, const Tree& tree, const KeyRule& rule, uint32_t number,
                          Path* path, SearchKeys& keys) {
  // The bounds left by the levels already on the path limit the keys allowed below, and each
  // interior page narrows them to the first entry taken.
  KeyBounds bounds = boundsBelow(*path);
  for (;;) {
    PageRef page;
    StorageError e = db.getPage(number, &page);
    if (e == StorageError::kNone)
      e = checkPathPage(tree, rule, path->size(), page.page(), bounds, keys);
    if (e != StorageError::kNone) return e;
    const bool interior = page.page()->kind() == kInteriorNode;
    if (interior) {
      narrowBounds(&bounds, page.page(), kPageHeaderSize);
      number = readBE32(page.bytes() + kPageHeaderSize + kInteriorChild);
    }
    path->push_back({std::move(page), kPageHeaderSize});
    if (!interior) return StorageError::kNone;
  }
}

}  // namespace

StorageError descend(DatabaseFile& db, Tree& tree, const KeyRule& rule, const Key& key, Path* path,
                     SearchKeys& keys) {
  path->clear();
  StorageError e = readLevelTags(db, tree);
  if (e != StorageError::kNone) return e;
  KeyBounds bounds;
  uint32_t number = tree.root;
  for (;;) {
    PageRef page;
    e = db.getPage(number, &page);
    if (e != StorageError::kNone) return e;
    CachedPage* p = page.page();
    const std::vector<uint16_t>& offsets = recordOffsets(p);
    e = checkPathPage(tree, rule, path->size(), p, bounds, keys);
    if (e != StorageError::kNone) return e;
    size_t index;
    e = lowerBound(p, rule, key, keys.key, &index);
    if (e != StorageError::kNone) return e;
    if (p->kind() == kInteriorNode) {
      // Takes the entry before the lower bound, which is the last separator smaller than `key`.
      // For separators "", "m", "t" and key "m", lowerBound gives 1, so the "" entry is followed,
      // because an "m" may end that child.
      const uint32_t at = offsets[index > 0 ? index - 1 : 0];
      narrowBounds(&bounds, p, at);
      number = readBE32(p->bytes + at + kInteriorChild);
      path->push_back({std::move(page), at});
      continue;
    }
    // No record at or after `key` here: the leaf level points past its last record.
    const uint32_t at = index < offsets.size() ? offsets[index] : kPageHeaderSize + p->used();
    path->push_back({std::move(page), at});
    // A smaller record earlier in this leaf means earlier leaves cannot hold the key. An empty
    // leaf is accepted as it is.
    if (index > 0 || offsets.empty()) return StorageError::kNone;
    // At the start of a leaf an equal key means nothing before it can be
    // sought, where keys are unique; otherwise the leaf before must hold
    // only smaller keys.
    if (rule.keysUnique()) {
      e = rule.leafKey(p->bytes + at, keys.key);
      if (e != StorageError::kNone) return e;
      if (keys.key == key) return StorageError::kNone;
    }
    return checkLeafBefore(db, tree, rule, *path, key, keys);
  }
}

StorageError descendLeftmost(DatabaseFile& db, Tree& tree, const KeyRule& rule, Path* path,
                             SearchKeys& keys) {
  path->clear();
  const StorageError e = readLevelTags(db, tree);
  if (e != StorageError::kNone) return e;
  return leftmostFrom(db, tree, rule, tree.root, path, keys);
}

StorageError nextLeaf(DatabaseFile& db, const Tree& tree, const KeyRule& rule, Path* path,
                      bool* moved, SearchKeys& keys) {
  *moved = false;
  // Pops levels until an ancestor has an entry after the one followed, then descends that entry's
  // leftmost route. If even the root has no further entry, the path is cleared to mark the end.
  while (path->size() > 1) {
    path->pop_back();
    PathLevel& level = path->back();
    CachedPage* p = level.page.page();
    const uint32_t next = level.offset + recordLength(p->bytes + level.offset);
    if (next < kPageHeaderSize + p->used()) {
      level.offset = next;
      const StorageError e =
          leftmostFrom(db, tree, rule, readBE32(p->bytes + next + kInteriorChild), path, keys);
      if (e != StorageError::kNone) return e;
      *moved = true;
      return StorageError::kNone;
    }
  }
  path->clear();
  return StorageError::kNone;
}

}  // namespace quil::db
