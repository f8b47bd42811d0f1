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

  bool isCatalog() const { return leafKind == kCatalogLeaf; }
};

// How a tree's records are keyed: catalog records by name, table records by
// their key columns (in key order) or, without key columns, by identifier;
// interior records carry their separator.
struct KeyRule {
  uint32_t leafKind = kTableLeaf;
  std::vector<uint8_t> keyColumns;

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
