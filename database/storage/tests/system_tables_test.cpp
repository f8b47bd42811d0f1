// The system tables as the table layer will keep them: tables listed by name
// under the collation, and each table's columns found by prefix, by name.
#include "database/storage/system_tables.h"

#include <gtest/gtest.h>

#include "storage_test_support.h"

namespace quil::db::test {
namespace {

// Inserts one kSysTables row holding id and name, with a record identifier from the database and
// the current transaction passed to finish.
void addTable(DatabaseFile& db, int32_t id, const std::string& name) {
  uint32_t record;
  ASSERT_STORED(db.nextRecordIdentifier(&record));
  RecordBuilder row(record);
  row.addInteger(kTablesIdentifier, id);
  row.addText(kTablesName, name.data(), uint32_t(name.size()));
  std::unique_ptr<TreeCursor> cursor;
  ASSERT_STORED(db.openTree(kSysTables, Key(), kTablesKeyColumns, &cursor));
  ASSERT_STORED(cursor->insertRecord(row.finish(db.currentTransaction())));
}

// The key position is written only when it is positive, so 0 leaves that column out of the row.
void addField(DatabaseFile& db, int32_t table, int32_t number, const std::string& name,
              int16_t keyPosition) {
  uint32_t record;
  ASSERT_STORED(db.nextRecordIdentifier(&record));
  RecordBuilder row(record);
  row.addInteger(kFieldsTable, table);
  row.addInteger(kFieldsNumber, number);
  row.addText(kFieldsName, name.data(), uint32_t(name.size()));
  row.addSmallInt(kFieldsNullable, 1);
  row.addSmallInt(kFieldsType, 5);
  if (keyPosition > 0) row.addSmallInt(kFieldsKeyPosition, keyPosition);
  std::unique_ptr<TreeCursor> cursor;
  ASSERT_STORED(db.openTree(kSysFields, Key(), kFieldsKeyColumns, &cursor));
  ASSERT_STORED(cursor->insertRecord(row.finish(db.currentTransaction())));
}

std::string textOf(const uint8_t* record, uint8_t column) {
  ColumnValue value;
  if (!readColumn(record, recordLength(record), column, &value) || value.type != kTextValue)
    return "?";
  return std::string(reinterpret_cast<const char*>(value.data), value.length);
}

// Opens the tree limited to prefix and collects the chosen text column in cursor order, where "?"
// marks a missing or non-text value.
std::vector<std::string> names(DatabaseFile& db, const char* tree, const Key& prefix,
                               const std::vector<uint8_t>& keyColumns, uint8_t column) {
  std::vector<std::string> out;
  std::unique_ptr<TreeCursor> cursor;
  EXPECT_STORED(db.openTree(tree, prefix, keyColumns, &cursor));
  // The loop stops at the first error or at the end of the tree.
  for (bool found; cursor->next(&found) == StorageError::kNone && found;)
    out.push_back(textOf(cursor->currentRecord(), column));
  return out;
}

TEST(SystemTables, ListTablesByNameAndColumnsByTableThenName) {
  MemoryFileSystem fs;
  auto db = createDatabase(fs);
  addTable(*db, 20, "zeta");
  addTable(*db, 21, "Alpha");
  addTable(*db, 22, "beta");
  addTable(*db, 23, "alpha");
  // Columns defined as zeta, then alpha, then a key column id.
  addField(*db, 20, 0, "zeta", 0);
  addField(*db, 20, 1, "alpha", 0);
  addField(*db, 20, 2, "id", 1);
  addField(*db, 21, 0, "other", 0);
  // Table 19 sorts before table 20, so this row checks that the prefix excludes smaller
  // identifiers.
  addField(*db, 19, 0, "before", 0);
  // Closing and reopening makes every listing below come from the file.
  ASSERT_STORED(closeDatabaseFile(std::move(db)));
  db = openDatabase(fs);

  // The expected order ignores case first and then puts "Alpha" ahead of "alpha".
  EXPECT_EQ((std::vector<std::string>{"Alpha", "alpha", "beta", "zeta"}),
            names(*db, kSysTables, Key(), kTablesKeyColumns, kTablesName));
  // Fields come back ordered by name rather than by number 0, 1, 2, and the key column id gets no
  // special place.
  EXPECT_EQ((std::vector<std::string>{"alpha", "id", "zeta"}),
            names(*db, kSysFields, integerKey(20), kFieldsKeyColumns, kFieldsName));
  EXPECT_EQ((std::vector<std::string>{"other"}),
            names(*db, kSysFields, integerKey(21), kFieldsKeyColumns, kFieldsName));
  // Table 22 has no fields, so its prefix yields nothing.
  EXPECT_TRUE(names(*db, kSysFields, integerKey(22), kFieldsKeyColumns, kFieldsName).empty());
}

}  // namespace
}  // namespace quil::db::test
