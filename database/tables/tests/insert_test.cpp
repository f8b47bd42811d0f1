// Insert: each refusal with its code and message, in the order the checks
// run, values converted by column type, and nothing left behind by a
// refused row.
#include "table_test_support.h"

namespace quil::db::test {
namespace {

// Each test gets a fresh in-memory file system and a table "t" with eight columns, one per value
// type tested here. Only id is declared not nullable, and the key list {0} makes id, the first
// column given, the primary key.
class Insert : public ::testing::Test {
 protected:
  void SetUp() override {
    db = newDatabase(fs);
    db->createTable("t",
                    {column("id", kIntegerValue, false), column("name", kTextValue),
                     column("small", kSmallIntValue), column("day", kDateValue),
                     column("at", kTimeValue), column("flag", kBooleanValue),
                     column("ratio", kDoubleValue), column("note", kLongTextValue)},
                    {0});
    // An ASSERT in SetUp stops the test before its body runs, so no test runs against a table that
    // was never created.
    ASSERT_EQ(0, db->lastErrorCode()) << db->lastErrorMessage();
  }
  MemoryFileSystem fs;
  std::unique_ptr<TableDatabase> db;
};

TEST_F(Insert, RefusalsWithCodesAndMessages) {
  // One row with id 1 is stored first, so the duplicate key case has a row to collide with. The
  // last check expects this row to be the only one left.
  ASSERT_EQ(0, insert(*db, "t", {{"id", "1"}}));
  const std::string longText(9000, 'x');
  const struct {
    std::vector<ColumnInput> values;
    int32_t code;
    const char* message;
  } cases[] = {
      // NOT NULL comes before the unknown column.
      {{{"name", "a"}, {"nosuch", "1"}}, 2003, "NotNull column violation"},
      {{{"id", "2"}, {"nosuch", "1"}}, 2003, "Unknown column"},
      {{{"id", "2"}, {"ID", "3"}}, 2003, "Column given twice"},
      {{{"id", "1"}}, 2005, "Insert failed: primary key violation"},
      {{{"id", "2"}, {"day", "2001/02/03"}}, 2003, "Invalid date format"},
      {{{"id", "2"}, {"day", "2001-02-30"}}, 2003, "Invalid date format"},
      {{{"id", "2"}, {"at", "25:00"}}, 2003, "Invalid time format"},
      {{{"id", "2"}, {"small", "40000"}}, 2006, "Value out of range for column small"},
      {{{"id", "99999999999"}}, 2006, "Value out of range for column id"},
      {{{"id", "2"}, {"name", longText}}, 2006, "Insert failed: data too long"},
  };
  // Each case must be refused with its code and exact message. A refused row leaves the table
  // unchanged, so every case runs against the same single row.
  for (const auto& c : cases) {
    EXPECT_EQ(c.code, insert(*db, "t", c.values)) << c.message;
    EXPECT_EQ(c.message, db->lastErrorMessage());
  }
  // An unknown table is refused with the same code as the column-level checks, and the message
  // carries the table name.
  EXPECT_EQ(2003, insert(*db, "nosuch", {{"id", "1"}}));
  EXPECT_EQ("Unknown table nosuch", db->lastErrorMessage());
  // The columns print in name order (at, day, flag, id, name, note, ratio, small), so the row with
  // only id set reads "-|-|-|1|-|-|-|-".
  EXPECT_EQ((std::vector<std::string>{"-|-|-|1|-|-|-|-"}), rows(*db, "t"));
}

// Here " 7x" becomes 7 and "2.5e1" prints as 25. The date column keeps the date of a date-time and
// prints without padding as 2001-2-3. The time column takes the time after the date, 10:30:0.
TEST_F(Insert, ValuesAreConvertedByColumnType) {
  ASSERT_EQ(0, insert(*db, "t",
                      {{"id", " 7x"},
                       {"name", "Ann"},
                       {"small", "-3"},
                       {"day", "2001-02-03 10:00:00"},
                       {"at", "2001-02-03 10:30"},
                       {"flag", "TRUE"},
                       {"ratio", "2.5e1"},
                       {"note", "long"}}));
  // flag "1" is stored as false because only the word true counts, and columns left unset read
  // back as "-".
  ASSERT_EQ(0, insert(*db, "t", {{"id", "8"}, {"flag", "1"}, {"at", "10:30"}}));
  EXPECT_EQ((std::vector<std::string>{"10:30:0|2001-2-3|true|7|Ann|long|25|-3",
                                      "10:30:0|-|false|8|-|-|-|-"}),
            rows(*db, "t"));
}

TEST_F(Insert, ARefusedRowLeavesNoBlobBehind) {
  ASSERT_EQ(0, insert(*db, "t", {{"id", "1"}, {"note", std::string(10000, 'a')}}));
  // The count is taken after the accepted long note so the refused rows can be compared against
  // it.
  const size_t pieces = blobPieces(*db);
  EXPECT_EQ(4u, pieces);  // three data pieces and their directory
  // Each of these rows carries a long or short note but fails a later check: a duplicate key, a
  // bad date, or a name that is too long.
  EXPECT_EQ(2005, insert(*db, "t", {{"id", "1"}, {"note", std::string(10000, 'b')}}));
  EXPECT_EQ(2003, insert(*db, "t", {{"id", "2"}, {"note", "x"}, {"day", "bad"}}));
  EXPECT_EQ(2006, insert(*db, "t", {{"id", "2"}, {"note", "x"}, {"name", std::string(8200, 'n')}}));
  // Equal counts mean no refused row left BLOB pieces stored.
  EXPECT_EQ(pieces, blobPieces(*db));
}

TEST_F(Insert, TablesWithoutKeyAcceptDuplicatesAndTextKeysRefuseNul) {
  // An empty key list gives a table with no key, so identical rows are both kept.
  db->createTable("free", {column("a", kIntegerValue)}, {});
  EXPECT_EQ(0, insert(*db, "free", {{"a", "1"}}));
  EXPECT_EQ(0, insert(*db, "free", {{"a", "1"}}));
  EXPECT_EQ(2u, rows(*db, "free").size());

  db->createTable("named", {column("k", kTextValue)}, {0});
  EXPECT_EQ(0, insert(*db, "named", {{"k", "abc"}}));
  // The length argument keeps the embedded NUL. A plain literal would end at it and store just
  // "a".
  EXPECT_EQ(2003, insert(*db, "named", {{"k", std::string("a\0b", 3)}}));
  EXPECT_EQ("Primary key text contains a NUL byte", db->lastErrorMessage());
  // Key texts are case-sensitive in the tree: "ABC" is another key.
  EXPECT_EQ(0, insert(*db, "named", {{"k", "ABC"}}));
  EXPECT_EQ(2005, insert(*db, "named", {{"k", "abc"}}));
  // Both keys are stored, and the cursor returns "ABC" before "abc".
  EXPECT_EQ((std::vector<std::string>{"ABC", "abc"}), rows(*db, "named"));
}

}  // namespace
}  // namespace quil::db::test
