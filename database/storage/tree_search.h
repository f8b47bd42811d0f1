// Finding one's way through a tree: the records of a page, the first record
// at or after a key, descending from the root, and moving on to the next
// leaf. Shared by cursors and by insertion.
//
// An interior entry's child holds the keys from its separator up to the next
// entry's separator; with equal keys on both sides of a split a key equal to
// a separator may also end the child before. So a search for key K descends
// into the last entry whose separator is smaller than K (the first entry
// when there is none) and, when that leaf holds nothing at or after K, goes
// on to the following leaves: it finds keys equal to a separator.
#pragma once
#include <cstdint>
#include <vector>

#include "database_file.h"

namespace quil::db {

// Deeper trees than this are taken for damaged (cycles included).
constexpr uint32_t kMaxTreeDepth = 32;

// One level of a path from the root: a pinned page and the offset of the
// entry followed down (interior) or of the record (leaf).
struct PathLevel {
  PageRef page;
  uint32_t offset;
};
using Path = std::vector<PathLevel>;

// Key buffers a search reuses, so that walking pages allocates nothing.
struct SearchKeys {
  Key key;
  Key spare;
};

// The offsets of the records in a page, built when first asked for.
const std::vector<uint16_t>& recordOffsets(CachedPage* page);

// The index of the first record whose key is at or after `key` (the record
// count when there is none). Leaf records are keyed by `rule`.
StorageError lowerBound(CachedPage* page, const KeyRule& rule, const Key& key, Key& scratch,
                        size_t* index);

// Descends from the tree's root to the leaf where `key` belongs; the path is
// root first and ends with the leaf and the offset of its first record at or
// after `key` (the end of its records when there is none). Every page on the
// way is checked (tree_check.h); a page that does not fit gives kDamaged.
StorageError descend(DatabaseFile& db, Tree& tree, const KeyRule& rule, const Key& key, Path* path,
                     SearchKeys& keys);

// Descends from the tree's root along first entries to the leftmost leaf.
StorageError descendLeftmost(DatabaseFile& db, Tree& tree, const KeyRule& rule, Path* path,
                             SearchKeys& keys);

// Moves the path to the first record of the next leaf; `moved` false at the
// end of the tree (the path is then empty).
StorageError nextLeaf(DatabaseFile& db, const Tree& tree, const KeyRule& rule, Path* path,
                      bool* moved, SearchKeys& keys);

}  // namespace quil::db
