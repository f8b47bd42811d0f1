// A tree of the database as the engine tracks it while the file is open, and
// the rule that gives each record of a tree its sort key.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "key_encoding.h"
#include "page_format.h"

namespace quil::db {

// One B-tree: the catalog (empty name, root in the file header) or a tree
// entered in the catalog under `name`. Shared by every cursor on it, so that
// a new root made through one cursor is seen by all.
struct Tree {
  std::string name;
  uint32_t root = 0;
  uint32_t leafKind = kTableLeaf;
  bool gone = false;       // its creation was rolled back
  uint64_t checkedAt = 0;  // the rollback count when `root` was last read from the catalog
  uint32_t catalogPageHint = kNoPage;  // where its catalog record was last found
  // The tag every page of each level carries, root first: the number of the
  // level's leftmost page, which was the tree's root when it was made. The
  // last entry is the leaves' level, so its size is the tree's depth. Empty
  // until read from the pages; forgotten whenever `root` changes.
  std::vector<uint32_t> levelTags;

  bool isCatalog() const { return leafKind == kCatalogLeaf; }
};

// How a tree's records are keyed: catalog records by name, table records by
// their key columns (in key order) or, without key columns, by identifier;
// interior records carry their separator.
struct KeyRule {
  uint32_t leafKind = kTableLeaf;
  std::vector<uint8_t> keyColumns;

  // Record identifiers are handed out once and tree names are unique, so in
  // the catalog and in trees without key columns no two records share a key.
  // Key columns may repeat a key (a row updated in place keeps its deleted
  // copy beside the new one).
  bool keysUnique() const { return leafKind == kCatalogLeaf || keyColumns.empty(); }

  // A number that tells this rule from every other, for remembering which
  // rule a page's order was checked under; 0 for rules of more key columns
  // than it can tell apart, whose pages are checked each time.
  uint64_t identity() const {
    if (leafKind == kCatalogLeaf) return 1;
    if (keyColumns.size() > 6) return 0;
    uint64_t id = 2 | uint64_t(keyColumns.size()) << 8;
    for (size_t i = 0; i < keyColumns.size(); ++i) id |= uint64_t(keyColumns[i]) << (16 + 8 * i);
    return id;
  }

  // Where a leaf record's key is stored as it is (its identifier, in trees
  // without key columns): its bytes; null where the key has to be built.
  const uint8_t* storedKey(const uint8_t* record) const {
    return leafKind == kTableLeaf && keyColumns.empty() ? record + kLeafIdentifier : nullptr;
  }

  StorageError leafKey(const uint8_t* record, Key& out) const {
    const uint32_t length = readBE16(record);
    if (leafKind == kCatalogLeaf) {
      makeCatalogKey(record + kCatalogName, length - kCatalogName, out);
      return StorageError::kNone;
    }
    return makeLeafKey(record, length, keyColumns.data(), keyColumns.size(), out);
  }
};

inline const uint8_t* separatorOf(const uint8_t* interiorRecord, uint32_t* length) {
  *length = readBE16(interiorRecord) - kInteriorKey;
  return interiorRecord + kInteriorKey;
}

}  // namespace quil::db
