// A cursor over the live records of one tree, in key order, optionally
// restricted to keys that begin with a prefix. It also inserts records
// (their key decides where) and deletes its current record.
//
// A cursor survives changes to its tree: before records move, the database
// has every cursor note its current record's key and identifier, and the
// cursor finds its place again by them when next used.
#pragma once
#include <cstdint>
#include <vector>

#include "page_set.h"
#include "tree_search.h"

namespace quil::db {

class TreeCursor {
 public:
  ~TreeCursor();
  TreeCursor(const TreeCursor&) = delete;
  TreeCursor& operator=(const TreeCursor&) = delete;

  // Moves to the next live record (the first one after opening); `found`
  // false at the end.
  StorageError next(bool* found);

  // Moves to the first live record whose key is at or after `key`. `found`
  // tells whether there is one (with the prefix), `exact` whether its key
  // equals `key`. next() then moves past it.
  StorageError seek(const Key& key, bool* found, bool* exact);

  // The current record and its length; null when there is none. The bytes
  // stay valid until the cursor moves or a tree changes.
  const uint8_t* currentRecord(uint32_t* length = nullptr);
  StorageError currentKey(Key* out);
  // Where the current record is stored (page number and offset), as long as
  // the cursor stays on it; false when there is no current record.
  bool currentPlace(uint32_t* page, uint32_t* offset) const;

  // Inserts a record where its key belongs; the current record stays current.
  StorageError insertRecord(const uint8_t* record, uint32_t length);
  StorageError insertRecord(const std::vector<uint8_t>& record) {
    return insertRecord(record.data(), uint32_t(record.size()));
  }
  // Marks the current record deleted.
  StorageError deleteCurrent();

  const KeyRule& keyRule() const { return rule_; }

 private:
  friend class DatabaseFile;
  TreeCursor(DatabaseFile* db, Tree* tree, Key prefix, std::vector<uint8_t> keyColumns);

  enum class State { kBeforeFirst, kOnRecord, kDetached, kAtEnd };

  void detach();
  void orphan() {
    db_ = nullptr;
    path_.clear();
    seekPath_.clear();
  }
  StorageError usable();
  // From the path's position, the first live record within the prefix.
  StorageError settle(bool* found);
  StorageError advance(bool* found);
  StorageError findAgain(bool* onSaved);
  StorageError positionAt(const Key& key);
  // Moves the path on to the next leaf, refusing a leaf entered before since
  // the last positioning (a damaged file reaching one page twice).
  StorageError enterNextLeaf(bool* moved);
  uint32_t& leafOffset() { return path_.back().offset; }

  DatabaseFile* db_;
  Tree* tree_;
  KeyRule rule_;
  Key prefix_;
  State state_ = State::kBeforeFirst;
  Path path_;
  Key savedKey_;
  uint32_t savedIdentifier_ = 0;
  // Where the last seek's search ended (before moving on to a live record),
  // for an insertion of a record with that key right after it.
  Path seekPath_;
  Key seekKey_;
  uint64_t seekVersion_ = 0;
  SearchKeys keys_;
  PageSet leavesEntered_;  // since the last positioning, where keys may repeat
};

}  // namespace quil::db
