// Which part of a table's tree a filter can reach: the comparisons that
// must all hold (the filter's AND chain) may fix leading primary-key columns
// (a key prefix) and bound the next one. A cursor then seeks instead of
// scanning from the first row and stops past the upper bound; the filter is
// still evaluated on every row, so the range only has to contain every row
// that can pass.
//
// Text keys are compared ignoring case by filters but sorted through the
// collation by the tree, so text columns give no range.
#pragma once
#include "database/storage/key_encoding.h"
#include "row_filter.h"
#include "schema.h"

namespace quil::db {

struct KeyRange {
  bool empty = false;  // no row can pass
  Key prefix;          // every row's key begins with it
  bool hasLower = false;
  Key lower;  // the first key that can pass (begins with prefix)
  bool hasUpper = false;
  Key upper;  // no key after it (or after keys beginning with it) can pass
};

KeyRange planKeyRange(const TableSchema& table, const RowFilter& filter);

// Whether a key lies beyond the range's upper bound.
inline bool pastUpper(const KeyRange& range, const Key& key) {
  return range.hasUpper &&
         compareKeys(key.data(), key.size(), range.upper.data(), range.upper.size()) > 0 &&
         !keyStartsWith(key.data(), key.size(), range.upper.data(), range.upper.size());
}

}  // namespace quil::db
