/*
 * Builds a database at the fixed name "test.db" on an in-memory file system, reopens it by closing
 * and opening the same name, and reports an insert as the database's last error code. Rows are
 * read back through a table cursor as "|"-joined text, and BLOB pieces are counted by walking the
 * kSysBlob tree. Failures are recorded with EXPECT so a test keeps running.
 */
#include "table_test_support.h"

#include "database/storage/tree_cursor.h"

namespace quil::db::test {

std::unique_ptr<TableDatabase> newDatabase(MemoryFileSystem& fs) {
  std::unique_ptr<TableDatabase> db;
  // EXPECT is used here because gtest's ASSERT cannot be used in a function that returns a value.
  // On failure db may come back null.
  EXPECT_EQ(StorageError::kNone, TableDatabase::create(fs, "test.db", &db));
  return db;
}

std::unique_ptr<TableDatabase> reopenDatabase(MemoryFileSystem& fs,
                                              std::unique_ptr<TableDatabase> db) {
  // Close is checked before the object is destroyed, and open then reads the same file back from
  // the memory file system.
  EXPECT_EQ(StorageError::kNone, db->close());
  db.reset();
  EXPECT_EQ(StorageError::kNone, TableDatabase::open(fs, "test.db", &db));
  return db;
}

ColumnDefinition column(const std::string& name, uint8_t type, bool nullable) {
  ColumnDefinition c;
  c.name = name;
  c.type = type;
  c.nullable = nullable;
  return c;
}

int32_t insert(TableDatabase& db, const std::string& table,
               const std::vector<ColumnInput>& values) {
  // insertRow's own result is not used. The last error code is 0 after an accepted row and a
  // refusal code otherwise.
  db.insertRow(table, values);
  return db.lastErrorCode();
}

std::vector<std::string> rows(TableDatabase& db, const std::string& table, RowFilter filter) {
  std::vector<std::string> out;
  std::unique_ptr<TableCursor> cursor = db.openTableCursor(table, {"*"}, std::move(filter));
  EXPECT_TRUE(cursor) << "no cursor over " << table;
  // With no cursor the failure is already recorded, and an empty list is returned.
  if (!cursor) return out;
  while (cursor->moveNext()) {
    std::string row;
    for (size_t i = 0; i < cursor->columnCount(); ++i) {
      const Value& v = cursor->columnValue(i);
      if (i) row += "|";
      row += v.missing() ? "-" : valueText(v);
    }
    out.push_back(row);
  }
  // The loop also ends on an error, and lastError tells a failed read from the end of the table.
  EXPECT_EQ(StorageError::kNone, cursor->lastError());
  return out;
}

RowFilter where(const std::string& column, CompareOp op, const std::string& literal) {
  RowFilter filter;
  filter.setRoot(filter.addComparison(op, column, literal));
  return filter;
}

size_t blobPieces(TableDatabase& db) {
  std::unique_ptr<TreeCursor> cursor;
  EXPECT_EQ(StorageError::kNone, db.file().openTree(kSysBlob, Key(), {}, &cursor));
  size_t count = 0;
  // The walk stops at the first error or when next reports no further entry.
  for (bool found; cursor->next(&found) == StorageError::kNone && found;) ++count;
  return count;
}

}  // namespace quil::db::test
