// Inserting a record into a tree: into its leaf when it fits (after dropping
// the leaf's deleted records when that makes room), otherwise by splitting
// the leaf and inserting entries for the new pages into the parent in the
// same way, up to a new root.
//
// A split of a page holding used bytes u, inserting r bytes at position p
// (t = u - p bytes after it), takes the first case that applies:
//   a. p + r fits: a new page takes the tail, the record is appended to the
//      old page;
//   b. r + t does not fit: one new page takes the tail, a second the record;
//   c. otherwise one new page takes the record followed by the tail.
// New pages copy kind and tag from the page that split; each gets an
// interior entry in the parent, right after the split page's own entry, whose
// key is the key of the new page's first record. A new root holds one entry
// with an empty key for the old root.
//
// Everything that can fail (reading pages, the file size limit, the
// transaction's page limit, a key too long for a separator, a key taken in a
// tree whose keys are unique) is settled before the first byte changes, so a
// failed insertion changes nothing.
#pragma once
#include <cstdint>
#include <vector>

#include "tree_search.h"

namespace quil::db {

class TreeWriter {
 public:
  TreeWriter(DatabaseFile& db, Tree& tree, const KeyRule& rule)
      : db_(db), tree_(tree), rule_(rule) {}

  StorageError insert(const uint8_t* record, uint32_t length);
  // The same, given the path a search for `key` found while the layout
  // version was `version` (a cursor's last seek): when the record's key is
  // `key` and nothing has moved since, the search is not repeated.
  StorageError insert(const uint8_t* record, uint32_t length, const Key& key, const Path& path,
                      uint64_t version);

 private:
  struct Level {
    PageRef page;
    uint32_t offset;
  };

  StorageError place(size_t level, uint32_t position, const uint8_t* record, uint32_t length);
  StorageError placeEntries(size_t level, const std::vector<uint8_t>& first,
                            const std::vector<uint8_t>* second);
  void restoreRoute(size_t level, const std::vector<Level>& saved);
  StorageError entryFor(const PageRef& page, uint32_t from, uint32_t to,
                        std::vector<uint8_t>* entry);
  StorageError checkSeparators(CachedPage* leaf);
  StorageError refuseTakenKey(const Key& key);
  void insertIntoLeaf(CachedPage* leaf, uint32_t position, const uint8_t* record, uint32_t length);
  StorageError dropDeleted(CachedPage* leaf, uint32_t* position);
  StorageError tryNextLeaf(const Key& key, const uint8_t* record, uint32_t length, bool* placed);

  DatabaseFile& db_;
  Tree& tree_;
  const KeyRule& rule_;
  std::vector<Level> path_;  // leaf first, root last
  PageRef catalogPage_;      // the tree's catalog record, ready for a new root
  uint32_t catalogOffset_ = 0;
  SearchKeys keys_;
};

}  // namespace quil::db
