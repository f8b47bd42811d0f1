// What descending and scanning check of the pages they pass, so that a file
// whose pages do not fit together is reported as damaged instead of being
// answered from. Each page is checked with what the walk has at hand:
//   - its kind and tag are those of its depth in the tree (the tree's level
//     tags, read once per root);
//   - its keys are in order: strictly increasing where keys are unique,
//     never decreasing elsewhere;
//   - its first key is not below the separator that led to it, its last key
//     not above the next separator (below it where keys are unique).
// So that this stays cheap, a page remembers the key rule it was found in
// order under and, for a leaf, the separators it was found within: they
// hold while it is unchanged, through insertions at the places a search
// under that rule found and through splits and the dropping of deleted
// records (which keep runs of ordered records), and, for the order, while
// the page is out of the cache (PageCache::orderWhenDropped). A search or
// scan then adds a few comparisons per page.
#pragma once
#include <cstdint>

#include "tree_search.h"

namespace quil::db {

// Reads the tree's level tags (Tree::levelTags) from its pages: the leftmost
// path from the root gives one page of each level, whose tag is its own
// number; the rightmost path must meet the same kinds and tags.
StorageError readLevelTagsFromPages(DatabaseFile& db, Tree& tree);
inline StorageError readLevelTags(DatabaseFile& db, Tree& tree) {
  return tree.levelTags.empty() ? readLevelTagsFromPages(db, tree) : StorageError::kNone;
}

// Whether `page` may stand at `depth` (the root's is 0) in a tree whose level
// tags are known: interior above the last level, the tree's leaf kind on it,
// and the level's tag.
inline StorageError checkLevel(const Tree& tree, const CachedPage* page, size_t depth) {
  const std::vector<uint32_t>& tags = tree.levelTags;
  if (depth >= tags.size() || readBE32(page->bytes + kPageTag) != tags[depth])
    return StorageError::kDamaged;
  const bool leafLevel = depth + 1 == tags.size();
  const bool fits =
      leafLevel ? page->kind() == tree.leafKind : page->kind() == kInteriorNode && page->used() > 0;
  return fits ? StorageError::kNone : StorageError::kDamaged;
}

// The keys a page must hold: from the separator of the entry that led to it
// (`low`) up to the separator of the entry after that one (`high`); no bound
// where there is no such entry.
struct KeyBounds {
  const uint8_t* low = nullptr;
  uint32_t lowLength = 0;
  const uint8_t* high = nullptr;
  uint32_t highLength = 0;
};

// The bounds of a child reached through the entry at `offset` of `page`,
// itself within `bounds`.
void narrowBounds(KeyBounds* bounds, const CachedPage* page, uint32_t offset);
// The bounds of the page below the last level of `path`.
KeyBounds boundsBelow(const Path& path);

// Checks a page met at `depth` through separators `bounds`: its level, the
// order of its keys and its keys against the bounds.
StorageError checkPathPage(const Tree& tree, const KeyRule& rule, size_t depth, CachedPage* page,
                           const KeyBounds& bounds, SearchKeys& keys);

// Checks that the page's keys are in order under `rule`.
StorageError checkKeyOrder(CachedPage* page, const KeyRule& rule, SearchKeys& keys);

// For a search for `key` that ended at the first record of its leaf (`path`
// from the root): the leaf before it holds only smaller keys, so that the
// search cannot have passed a record at or after `key` there.
StorageError checkLeafBefore(DatabaseFile& db, const Tree& tree, const KeyRule& rule,
                             const Path& path, const Key& key, SearchKeys& keys);

}  // namespace quil::db
