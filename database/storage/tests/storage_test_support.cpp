/*
 * Test helpers over an in-memory database: they create or reopen the file at kDatabasePath, build
 * and read two-column rows (integer key in column 0, text in column 1), insert rows through a tree
 * cursor using an identifier drawn from the database, and read a whole tree back in cursor order.
 * putPiece and pairs build the bytes of BLOB records in kSysBlob by hand. TreeChecker walks a tree
 * down from its root. It passes each child the key bounds taken from its parent's separators and
 * keeps one running previous key across all leaves. checkTree returns the first problem it finds,
 * or an empty string.
 */
#include "storage_test_support.h"

#include "database/storage/tree_search.h"

namespace quil::db::test {

std::unique_ptr<DatabaseFile> createDatabase(MemoryFileSystem& fs, const DatabaseOptions& options) {
  std::unique_ptr<DatabaseFile> db;
  // EXPECT_STORED records a failure without leaving the function, so the caller gets whatever the
  // call left in db.
  EXPECT_STORED(createDatabaseFile(fs, kDatabasePath, &db, options));
  return db;
}

std::unique_ptr<DatabaseFile> openDatabase(MemoryFileSystem& fs, const DatabaseOptions& options) {
  std::unique_ptr<DatabaseFile> db;
  EXPECT_STORED(openDatabaseFile(fs, kDatabasePath, &db, options));
  return db;
}

std::vector<uint8_t> makeRow(uint32_t identifier, int32_t key, const std::string& text) {
  RecordBuilder builder(identifier);
  builder.addInteger(0, key);
  builder.addText(1, text.data(), uint32_t(text.size()));
  return builder.finish(1);
}

int32_t rowKey(const uint8_t* record) {
  ColumnValue value;
  // INT32_MIN marks a row whose column 0 is missing or not an integer, so a bad row shows up as an
  // odd key in comparisons.
  if (!readColumn(record, recordLength(record), 0, &value) || value.type != kIntegerValue)
    return INT32_MIN;
  // The integer is stored as four big-endian bytes, and the signed cast brings negatives back, so
  // 0xFFFFFFFF reads as -1.
  return int32_t(readBE32(value.data));
}

std::string rowText(const uint8_t* record) {
  ColumnValue value;
  if (!readColumn(record, recordLength(record), 1, &value) || value.type != kTextValue)
    return "<none>";
  return std::string(reinterpret_cast<const char*>(value.data), value.length);
}

Key integerKey(int32_t key) {
  uint8_t bytes[4];
  // This encodes the same four big-endian bytes that makeRow stores, and appendKeyComponent turns
  // them into a key that openTree can use as a prefix.
  writeBE32(bytes, uint32_t(key));
  ColumnValue value{kIntegerValue, bytes, 4};
  Key out;
  appendKeyComponent(out, value);
  return out;
}

StorageError insertRow(DatabaseFile& db, const std::string& tree, int32_t key,
                       const std::string& text) {
  uint32_t id;
  // The identifier is taken first, so if it fails nothing is opened or inserted.
  StorageError e = db.nextRecordIdentifier(&id);
  if (e != StorageError::kNone) return e;
  std::unique_ptr<TreeCursor> cursor;
  e = db.openTree(tree, Key(), kKeyedByColumn0, &cursor);
  if (e != StorageError::kNone) return e;
  return cursor->insertRecord(makeRow(id, key, text));
}

std::vector<std::pair<int32_t, std::string>> readRows(DatabaseFile& db, const std::string& tree) {
  std::vector<std::pair<int32_t, std::string>> rows;
  std::unique_ptr<TreeCursor> cursor;
  EXPECT_STORED(db.openTree(tree, Key(), kKeyedByColumn0, &cursor));
  // If openTree failed the cursor is null, and an empty list is returned rather than dereferencing
  // it.
  if (!cursor) return rows;
  for (;;) {
    bool found = false;
    // found is reset to false on each pass, so a failing next also ends the loop.
    EXPECT_STORED(cursor->next(&found));
    if (!found) break;
    const uint8_t* record = cursor->currentRecord();
    rows.emplace_back(rowKey(record), rowText(record));
  }
  return rows;
}

void putPiece(DatabaseFile& db, uint32_t id, uint32_t kind, const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> value(4);
  writeBE32(value.data(), kind);
  // The value is a four-byte big-endian kind followed by the bytes, so kind 2 with three bytes
  // gives seven bytes.
  value.insert(value.end(), bytes.begin(), bytes.end());
  RecordBuilder row(id);
  row.addBinary(1, value.data(), uint32_t(value.size()));
  std::unique_ptr<TreeCursor> cursor;
  // ASSERT_STORED returns from this void function on failure, so later steps are skipped.
  ASSERT_STORED(db.openTree(kSysBlob, Key(), {}, &cursor));
  ASSERT_STORED(cursor->insertRecord(row.finish(1)));
}

// Each pair becomes eight bytes, first then second, both big-endian; two pairs give 16 bytes.
std::vector<uint8_t> pairs(std::initializer_list<std::pair<uint32_t, uint32_t>> list) {
  std::vector<uint8_t> out;
  for (const auto& p : list) {
    uint8_t b[8];
    writeBE32(b, p.first);
    writeBE32(b + 4, p.second);
    out.insert(out.end(), b, b + 8);
  }
  return out;
}

namespace {

// State shared across the recursive walk: previous carries the last leaf key from page to page, so
// ordering is checked across leaf boundaries, and problem keeps only the first failure.
struct TreeChecker {
  TreeChecker(DatabaseFile& d, KeyRule r) : db(d), rule(std::move(r)) {}
  DatabaseFile& db;
  KeyRule rule;
  int leafDepth = -1;
  Key previous;
  bool havePrevious = false;
  std::string problem;

  // Checks the subtree at `page`, whose keys must lie within [low, high]
  // (null: unbounded).
  void walk(uint32_t number, int depth, const Key* low, const Key* high) {
    // Once a problem is recorded, every further call returns at once.
    if (!problem.empty()) return;
    // The depth cap stops a cycle of child pointers from recursing without end.
    if (depth > 40) {
      problem = "too deep";
      return;
    }
    PageRef page;
    if (db.getPage(number, &page) != StorageError::kNone) {
      problem = "page " + std::to_string(number) + " unreadable";
      return;
    }
    const uint32_t kind = page.page()->kind();
    const std::vector<uint16_t> offsets = recordOffsets(page.page());
    // Bounds are inclusive, and a null bound imposes no limit on that side.
    auto outside = [&](const Key& k) {
      return (low && compareKeys(k.data(), k.size(), low->data(), low->size()) < 0) ||
             (high && compareKeys(k.data(), k.size(), high->data(), high->size()) > 0);
    };
    if (kind == kInteriorNode) {
      if (offsets.empty()) problem = "empty interior page " + std::to_string(number);
      std::vector<Key> separators;
      for (uint16_t at : offsets) {
        uint32_t length;
        const uint8_t* s = separatorOf(page.bytes() + at, &length);
        separators.emplace_back(s, s + length);
      }
      for (size_t i = 0; i < offsets.size() && problem.empty(); ++i) {
        if (i > 0 && outside(separators[i]))
          problem = "separator outside its range in page " + std::to_string(number);
        if (i > 0 && compareKeys(separators[i - 1].data(), separators[i - 1].size(),
                                 separators[i].data(), separators[i].size()) > 0)
          problem = "separators out of order in page " + std::to_string(number);
        // With separators [s0, 10, 20] under bounds [L, H], the children get [L,10], [10,20] and
        // [20,H]; the first separator's own value bounds nothing.
        const Key* childLow = i == 0 ? low : &separators[i];
        const Key* childHigh = i + 1 < offsets.size() ? &separators[i + 1] : high;
        walk(readBE32(page.bytes() + offsets[i] + kInteriorChild), depth + 1, childLow, childHigh);
      }
      return;
    }
    if (kind != rule.leafKind) {
      problem = "wrong page kind in page " + std::to_string(number);
      return;
    }
    // The first leaf reached fixes the depth that every later leaf must match.
    if (leafDepth < 0) leafDepth = depth;
    if (leafDepth != depth) problem = "leaves at different depths";
    for (uint16_t at : offsets) {
      Key key;
      if (rule.leafKey(page.bytes() + at, key) != StorageError::kNone) {
        problem = "unkeyable record";
        return;
      }
      if (outside(key))
        problem = "record outside its parent's range in page " + std::to_string(number);
      // Only a descent fails, so equal neighbouring keys are accepted.
      if (havePrevious && compareKeys(previous.data(), previous.size(), key.data(), key.size()) > 0)
        problem = "records out of order in page " + std::to_string(number);
      previous = key;
      havePrevious = true;
    }
  }
};

}  // namespace

std::string checkTree(DatabaseFile& db, const std::string& tree,
                      const std::vector<uint8_t>& keyColumns) {
  uint32_t root = 0;
  if (db.treeRoot(tree, &root) != StorageError::kNone) return "no such tree";
  // The empty tree name selects the catalog, which is checked as kCatalogLeaf pages; every other
  // tree is checked as kTableLeaf pages.
  TreeChecker checker(db, KeyRule{tree.empty() ? kCatalogLeaf : kTableLeaf, keyColumns});
  checker.walk(root, 0, nullptr, nullptr);
  return checker.problem;
}

}  // namespace quil::db::test
