// Create table and add column: the checks, the stored descriptions read back
// after reopening, the column order, and the listings.
#include "table_test_support.h"

namespace quil::db::test {
namespace {

TEST(Schema, CreateTableStoresColumnsInNameOrderWithTheKey) {
  MemoryFileSystem fs;
  auto db = newDatabase(fs);
  // Columns are given as zeta, alpha, id, and the key {2, 1} names id, then alpha, by their
  // position in this list.
  db->createTable("people",
                  {column("zeta", kTextValue), column("alpha", kIntegerValue, false),
                   column("id", kIntegerValue, false)},
                  {2, 1});
  ASSERT_EQ(0, db->lastErrorCode()) << db->lastErrorMessage();
  // Reopening checks that the schema was stored in the file and not only in memory.
  db = reopenDatabase(fs, std::move(db));
  // "PEOPLE" finds the table created as "people", so lookups ignore case.
  const TableSchema* t = db->findTable("PEOPLE");
  ASSERT_TRUE(t);
  ASSERT_EQ(3u, t->columns.size());
  EXPECT_EQ("alpha", t->columns[0].name);
  EXPECT_EQ("id", t->columns[1].name);
  EXPECT_EQ("zeta", t->columns[2].name);
  // The key keeps the numbers from the definition order (id = 2, alpha = 1), while columns is
  // sorted by name.
  EXPECT_EQ((std::vector<uint8_t>{2, 1}), t->keyColumns);
  EXPECT_FALSE(t->columns[0].nullable);
  // alpha is the second key column, and key positions count from 1.
  EXPECT_EQ(2, t->columns[0].keyPosition);

  Listing listing;
  // The listing has one row per column in name order. Field 0 is the name, 1 the type code, 2 the
  // primary flag and 3 the not-null flag.
  ASSERT_TRUE(db->listColumns("people", &listing));
  ASSERT_EQ(3u, listing.rows.size());
  EXPECT_EQ("alpha", listing.rows[0][0].bytes);
  EXPECT_EQ(kIntegerValue, listing.rows[0][1].integer);
  EXPECT_EQ(1, listing.rows[0][2].integer);  // primary
  EXPECT_EQ(1, listing.rows[0][3].integer);  // not null
  // zeta, the third row, is not part of the key.
  EXPECT_EQ(0, listing.rows[2][2].integer);
  EXPECT_FALSE(db->listColumns("nobody", &listing));
}

TEST(Schema, CreateTableRefusals) {
  // There are 257 columns, one past the limit. The first 256 are kept to show the limit itself is
  // accepted.
  std::vector<ColumnDefinition> many;
  for (int i = 0; i < 257; ++i) many.push_back(column("c" + std::to_string(i), kIntegerValue));
  std::vector<ColumnDefinition> all256(many.begin(), many.begin() + 256);
  const struct {
    const char* name;
    std::vector<ColumnDefinition> columns;
    std::vector<uint32_t> key;
    int32_t code;
    const char* message;
  } cases[] = {
      {"Existing",
       {column("a", kIntegerValue)},
       {},
       2000,
       "Unable to create Existing because it already exists"},
      {"t",
       {column("a", kTimestampValue)},
       {},
       2002,
       "Unable to create t because an unsupported column type was used"},
      {"t", {column("a", 1)}, {}, 2002, nullptr},
      {"t",
       {column("a", kIntegerValue), column("A", kTextValue)},
       {},
       2003,
       "Duplicate column name A"},
      {"t", many, {}, 2003, "Too many columns"},
      {"t",
       {column("a", kIntegerValue), column("b", kIntegerValue)},
       {0, 1, 0},
       2003,
       "Repeated primary key column a"},
      {"t", {column("a", kIntegerValue)}, {1}, 2003, nullptr},
      {"t", {column("a", kLongTextValue)}, {0}, 2003, nullptr},
      {"t", {}, {}, 2003, nullptr},
      {"", {column("a", kIntegerValue)}, {}, 2003, nullptr},
  };
  MemoryFileSystem fs;
  auto db = newDatabase(fs);
  db->createTable("existing", {column("x", kIntegerValue)}, {});
  ASSERT_EQ(0, db->lastErrorCode());
  for (const auto& c : cases) {
    // Each case is independent because a refused creation changes nothing the next case sees.
    db->createTable(c.name, c.columns, c.key);
    EXPECT_EQ(c.code, db->lastErrorCode()) << c.name << " " << db->lastErrorMessage();
    if (c.message) {
      EXPECT_EQ(c.message, db->lastErrorMessage());
    }
  }
  // Exactly 256 columns are accepted.
  db->createTable("wide", all256, {});
  EXPECT_EQ(0, db->lastErrorCode()) << db->lastErrorMessage();
  // Nothing refused was created.
  Listing tables;
  ASSERT_TRUE(db->listTables(&tables));
  // Only the two accepted tables are listed, so no refused attempt was partly created.
  ASSERT_EQ(2u, tables.rows.size());
  EXPECT_EQ("existing", tables.rows[0][0].bytes);
  EXPECT_EQ("wide", tables.rows[1][0].bytes);
  // A table of 256 columns has no number left for another.
  db->addColumn("wide", column("more", kIntegerValue));
  EXPECT_EQ(2003, db->lastErrorCode());
}

TEST(Schema, AddColumnGivesOldRowsNoValue) {
  MemoryFileSystem fs;
  auto db = newDatabase(fs);
  db->createTable("t", {column("a", kIntegerValue)}, {});
  ASSERT_EQ(0, insert(*db, "t", {{"a", "1"}}));
  // A not-null column can still be added to a table that has rows. The old row reads back with no
  // value for it.
  db->addColumn("t", column("b", kTextValue, false));
  ASSERT_EQ(0, db->lastErrorCode()) << db->lastErrorMessage();
  EXPECT_EQ((std::vector<std::string>{"1|-"}), rows(*db, "t"));
  ASSERT_EQ(0, insert(*db, "t", {{"a", "2"}, {"b", "x"}}));
  db = reopenDatabase(fs, std::move(db));
  EXPECT_EQ((std::vector<std::string>{"1|-", "2|x"}), rows(*db, "t"));
  // The added column got number 1, the next after a's 0.
  EXPECT_EQ(1, db->findTable("t")->columnByNumber(1) ? 1 : 0);

  db->addColumn("nope", column("c", kIntegerValue));
  EXPECT_EQ(2003, db->lastErrorCode());
  EXPECT_EQ("Unable to add column c because table 'nope' doesn't exist", db->lastErrorMessage());
  db->addColumn("t", column("c", kTimestampValue));
  EXPECT_EQ(2002, db->lastErrorCode());
  EXPECT_EQ("Unable to add c because an unsupported  type was used", db->lastErrorMessage());
  // "A" clashes with the existing "a", since column names ignore case.
  db->addColumn("t", column("A", kIntegerValue));
  EXPECT_EQ(2003, db->lastErrorCode());
}

TEST(Schema, RollbackUndoesACreatedTable) {
  MemoryFileSystem fs;
  auto db = newDatabase(fs);
  db->createTable("kept", {column("a", kIntegerValue)}, {});
  db->commit();
  db->createTable("dropped", {column("a", kIntegerValue)}, {});
  ASSERT_TRUE(db->findTable("dropped"));
  // The rollback removes only the table created after the commit.
  db->rollback();
  EXPECT_FALSE(db->findTable("dropped"));
  EXPECT_TRUE(db->findTable("kept"));
}

}  // namespace
}  // namespace quil::db::test
