// The built-in engine through its operation tables only, as the database
// classes and plug-in engines reach it: tables, inserts, cursors, updates by
// the exact row, commit and rollback with cursors open, read-only files.
#include "database/classes/builtin_engine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "database/classes/column_text.h"
#include "database/storage/memory_file.h"

namespace quil::db {
namespace {

// Wraps a C string as a DbText that points into it, with the length excluding the terminating
// zero.
DbText t(const char* s) { return {s, uint32_t(std::strlen(s))}; }

// Each test starts with a new database named "db" in a memory file system and reaches it only
// through the two operation tables; TearDown closes the engine unless a test has already closed it
// and set engine to nullptr.
class BuiltInEngineTest : public ::testing::Test {
 protected:
  const EngineOperations& ops = builtInEngineOperations();
  const CursorOperations& cur = builtInCursorOperations();
  MemoryFileSystem fs;
  void* engine = nullptr;

  void SetUp() override {
    std::string error;
    engine = createBuiltInDatabase(fs, "db", &error);
    ASSERT_NE(engine, nullptr) << error;
  }
  void TearDown() override {
    if (engine) ops.close(engine);
  }

  // Closes the engine and opens the same file again, so later reads show only what reached the
  // file.
  void reopen() {
    ops.close(engine);
    std::string error;
    engine = openBuiltInDatabase(fs, "db", &error);
    ASSERT_NE(engine, nullptr) << error;
  }

  // Code and message of the engine's last error, joined by a space, for assertion output.
  std::string error() {
    DbText m;
    ops.lastErrorMessage(engine, &m);
    return std::to_string(ops.lastErrorCode(engine)) + " " + std::string(m.bytes, m.length);
  }

  void exec(const char* sql) {
    ASSERT_TRUE(ops.sqlExecute(engine, t(sql))) << sql << ": " << error();
  }

  // Opens a cursor over a whole table with no filter; it is nullptr when the table doesn't exist,
  // as SchemasAndErrorsThroughTheTable checks.
  void* tableCursor(const char* table) {
    return ops.openTableCursor(engine, t(table), nullptr, 0, nullptr);
  }

  // Each columnValue is paired with releaseValue; a value of type 0 is missing and shows as "-",
  // so it differs from empty text.
  std::string valueText(void* c, int32_t index) {
    const uint8_t* bytes;
    uint8_t type;
    uint32_t length;
    cur.columnValue(c, index, &bytes, &type, &length);
    const std::string text = columnText({type, bytes, length});
    cur.releaseValue(c);
    return type ? text : "-";
  }

  // Every row of a SELECT, columns joined by "|".
  std::vector<std::string> select(const char* sql) {
    void* c = ops.sqlSelect(engine, t(sql));
    EXPECT_NE(c, nullptr) << sql << ": " << error();
    std::vector<std::string> out;
    if (!c) return out;
    while (cur.moveNext(c)) {
      std::string row;
      for (int32_t i = 0; i < cur.columnCount(c); ++i) row += (i ? "|" : "") + valueText(c, i);
      out.push_back(row);
    }
    cur.close(c);
    return out;
  }
};

using Rows = std::vector<std::string>;

TEST_F(BuiltInEngineTest, EmptySlotsAreTheOnesTheEngineLacks) {
  // Checks both table versions and that the unused and unfilled slots are null or zero.
  EXPECT_EQ(ops.version, kEngineTableVersion);
  EXPECT_EQ(ops.applyFieldEdits, nullptr);
  EXPECT_EQ(ops.unused12, 0u);
  EXPECT_EQ(ops.property, nullptr);
  EXPECT_EQ(cur.version, kCursorTableVersion);
  EXPECT_EQ(cur.unused5, 0u);
  EXPECT_EQ(cur.unused10, 0u);
}

TEST_F(BuiltInEngineTest, EveryTypeComesOutThroughTheCursorTable) {
  // Each definition gives a name, a type code and a flag; key lists index 0, which makes "id" the
  // primary key.
  const DbColumnDefinition columns[] = {
      {t("id"), 3, 1},    {t("small"), 2, 0},  {t("name"), 5, 0},
      {t("ratio"), 7, 0}, {t("single"), 6, 0}, {t("day"), 8, 0},
      {t("at"), 9, 0},    {t("flag"), 12, 0},  {t("memo"), 15, 0}};
  const uint8_t key[] = {0};
  ASSERT_TRUE(ops.createTable(engine, t("all"), columns, 9, key, 1)) << error();
  const DbRecordEntry row[] = {
      {t("id"), t("1"), 3},        {t("small"), t("-7"), 3},   {t("name"), t("O'Hara"), 5},
      {t("ratio"), t("0.1"), 7},   {t("single"), t("2.5"), 7}, {t("day"), t("2024-02-29"), 5},
      {t("at"), t("23:05:09"), 5}, {t("flag"), t("true"), 5},  {t("memo"), t("long text"), 5}};
  ASSERT_TRUE(ops.insert(engine, t("all"), row, 9)) << error();
  // Only the first entry, id 1, goes in, and it repeats the key of the row already stored.
  EXPECT_FALSE(ops.insert(engine, t("all"), row, 1));  // the key is taken
  EXPECT_NE(ops.lastErrorCode(engine), 0);
  // A row giving only the key leaves the other eight columns missing.
  const DbRecordEntry sparse[] = {{t("id"), t("2"), 3}};
  ASSERT_TRUE(ops.insert(engine, t("all"), sparse, 1)) << error();

  void* c = tableCursor("all");
  ASSERT_NE(c, nullptr) << error();
  ASSERT_EQ(cur.columnCount(c), 9);
  std::vector<std::string> names;
  for (int32_t i = 0; i < 9; ++i) {
    DbText n;
    cur.columnName(c, i, &n);
    names.emplace_back(n.bytes, n.length);
  }
  // "*" gives the table's column order: by name.
  EXPECT_EQ(names, (Rows{"at", "day", "flag", "id", "memo", "name", "ratio", "single", "small"}));
  ASSERT_TRUE(cur.moveNext(c));
  Rows first;
  for (int32_t i = 0; i < 9; ++i) first.push_back(valueText(c, i));
  EXPECT_EQ(first, (Rows{"23:05:09", "2024-02-29", "true", "1", "long text", "O'Hara", "0.1", "2.5",
                         "-7"}));
  ASSERT_TRUE(cur.moveNext(c));
  // Indexes follow the name order above: 3 is id, 8 is small and 4 is memo.
  EXPECT_EQ(valueText(c, 3), "2");
  EXPECT_EQ(valueText(c, 8), "-");  // missing values stay missing
  EXPECT_EQ(valueText(c, 4), "-");
  EXPECT_FALSE(cur.moveNext(c));
  EXPECT_EQ(valueText(c, 0), "-");  // no current row
  cur.close(c);
}

TEST_F(BuiltInEngineTest, UpdateChangesExactlyTheCurrentRow) {
  exec("CREATE TABLE t (k VARCHAR NOT NULL, v INTEGER, PRIMARY KEY (k))");
  exec("INSERT INTO t (k, v) VALUES ('a', 1)");
  exec("INSERT INTO t (k, v) VALUES ('A', 2)");  // keys that differ only by case
  exec("INSERT INTO t (k, v) VALUES ('b', 3)");
  void* c = tableCursor("t");
  std::string seen;
  while (cur.moveNext(c)) {
    seen = valueText(c, 0);
    if (seen == "a") break;
  }
  ASSERT_EQ(seen, "a");
  // The cursor stops on "a"; the expected rows show "A" untouched, so the update must pick its row
  // by the exact key and not by one matched ignoring case.
  cur.beginEdit(c);
  const DbFieldEdit edit[] = {{1, t("10")}};
  ASSERT_TRUE(cur.updateRow(c, edit, 1)) << error();
  cur.close(c);
  EXPECT_EQ(select("SELECT k, v FROM t ORDER BY v"), (Rows{"A|2", "b|3", "a|10"}));
}

TEST_F(BuiltInEngineTest, RowIdentityIsTheExactKeyAndATableWithoutOneHasNone) {
  exec("CREATE TABLE keyed (k DOUBLE NOT NULL, s VARCHAR, PRIMARY KEY (k))");
  exec("CREATE TABLE loose (s VARCHAR)");
  exec("INSERT INTO keyed (k, s) VALUES (0.1, 'x')");
  exec("INSERT INTO loose (s) VALUES ('x')");
  void* c = tableCursor("keyed");
  ASSERT_TRUE(cur.moveNext(c));
  DbText identity, condition;
  // Column 1 is s; the identity names the table and column, and the condition selects the row by
  // its key text, the form updateStatements takes.
  ASSERT_TRUE(cur.rowIdentity(c, 1, &identity, &condition));
  EXPECT_EQ(std::string(identity.bytes, identity.length), "keyed!s");
  EXPECT_EQ(std::string(condition.bytes, condition.length), "[k] = '0.1'");
  cur.close(c);
  c = tableCursor("loose");
  ASSERT_TRUE(cur.moveNext(c));
  // A table without a primary key gives no identity, so no UPDATE can be built for its rows.
  EXPECT_FALSE(cur.rowIdentity(c, 0, &identity, &condition));
  cur.close(c);
}

TEST_F(BuiltInEngineTest, DeleteThenRollbackAndCommitWithACursorOpen) {
  exec("CREATE TABLE t (k INTEGER NOT NULL, PRIMARY KEY (k))");
  for (const char* sql : {"INSERT INTO t (k) VALUES (1)", "INSERT INTO t (k) VALUES (2)",
                          "INSERT INTO t (k) VALUES (3)"})
    exec(sql);
  ASSERT_TRUE(ops.commit(engine)) << error();

  // The committed rows are 1, 2 and 3; the delete of row 1 is rolled back while the cursor is
  // still open.
  void* c = tableCursor("t");
  ASSERT_TRUE(cur.moveNext(c));
  ASSERT_TRUE(cur.deleteRow(c)) << error();
  ASSERT_TRUE(ops.rollback(engine)) << error();
  EXPECT_FALSE(cur.moveNext(c));  // finished by the rollback, not left on a stale page
  cur.close(c);
  EXPECT_EQ(select("SELECT k FROM t"), (Rows{"1", "2", "3"}));

  // In the second pass the cursor is on row 2 when its key changes to 9, and the commit happens
  // before the cursor closes.
  c = tableCursor("t");
  ASSERT_TRUE(cur.moveNext(c));
  ASSERT_TRUE(cur.moveNext(c));
  const DbFieldEdit moveKey[] = {{0, t("9")}};  // kept aside until the cursor finishes
  ASSERT_TRUE(cur.updateRow(c, moveKey, 1)) << error();
  ASSERT_TRUE(ops.commit(engine)) << error();
  cur.close(c);
  reopen();
  EXPECT_EQ(select("SELECT k FROM t"), (Rows{"1", "3", "9"}));  // the commit took it whole
}

TEST_F(BuiltInEngineTest, ReadOnlyFileOpensAndEveryWriteReportsAnError) {
  exec("CREATE TABLE t (k INTEGER)");
  exec("INSERT INTO t (k) VALUES (1)");
  ops.close(engine);
  // engine is cleared before the open, so TearDown won't close the old engine again if the open
  // fails.
  engine = nullptr;
  fs.setReadOnly("db", true);
  std::string error;
  engine = openBuiltInDatabase(fs, "db", &error);
  ASSERT_NE(engine, nullptr) << error;
  // Reads work; each kind of write below must fail with a nonzero error code and leave the row
  // unchanged.
  EXPECT_TRUE(builtInDatabaseReadOnly(engine));
  EXPECT_EQ(select("SELECT k FROM t"), (Rows{"1"}));

  const DbRecordEntry row[] = {{t("k"), t("2"), 3}};
  EXPECT_FALSE(ops.insert(engine, t("t"), row, 1));
  EXPECT_NE(ops.lastErrorCode(engine), 0);
  EXPECT_FALSE(ops.sqlExecute(engine, t("DELETE FROM t")));
  EXPECT_NE(ops.lastErrorCode(engine), 0);
  void* c = tableCursor("t");
  ASSERT_TRUE(cur.moveNext(c));
  const DbFieldEdit edit[] = {{0, t("5")}};
  EXPECT_FALSE(cur.updateRow(c, edit, 1));
  EXPECT_NE(ops.lastErrorCode(engine), 0);
  EXPECT_FALSE(cur.deleteRow(c));
  EXPECT_NE(ops.lastErrorCode(engine), 0);
  cur.close(c);
  EXPECT_EQ(select("SELECT k FROM t"), (Rows{"1"}));
}

TEST_F(BuiltInEngineTest, SchemasAndErrorsThroughTheTable) {
  exec("CREATE TABLE people (name VARCHAR, age INTEGER)");
  void* c = ops.tableSchema(engine);
  // A missing table fails every lookup with an error, and the next success resets the code to 0.
  ASSERT_NE(c, nullptr);
  ASSERT_TRUE(cur.moveNext(c));
  EXPECT_EQ(valueText(c, 0), "people");
  EXPECT_FALSE(cur.moveNext(c));
  cur.close(c);
  c = ops.fieldSchema(engine, t("people"));
  ASSERT_NE(c, nullptr);
  int rows = 0;
  while (cur.moveNext(c)) ++rows;
  EXPECT_EQ(rows, 2);
  cur.close(c);
  EXPECT_EQ(ops.fieldSchema(engine, t("nobody")), nullptr);
  EXPECT_NE(ops.lastErrorCode(engine), 0);
  EXPECT_EQ(ops.sqlSelect(engine, t("SELEKT")), nullptr);
  EXPECT_NE(ops.lastErrorCode(engine), 0);
  EXPECT_EQ(tableCursor("nobody"), nullptr);
  exec("INSERT INTO people (name) VALUES ('x')");
  EXPECT_EQ(ops.lastErrorCode(engine), 0);  // success clears the error
}

TEST_F(BuiltInEngineTest, HeldRowsRefuseChangesWithAnError) {
  exec("CREATE TABLE t (k INTEGER)");
  exec("INSERT INTO t (k) VALUES (1)");
  // A SELECT cursor holds its rows, so updates and deletes through it are refused.
  void* c = ops.sqlSelect(engine, t("SELECT k FROM t"));
  ASSERT_TRUE(cur.moveNext(c));
  const DbFieldEdit edit[] = {{0, t("5")}};
  EXPECT_FALSE(cur.updateRow(c, edit, 1));
  EXPECT_NE(ops.lastErrorCode(engine), 0);
  // This insert succeeds and clears the error, so the nonzero code after deleteRow comes from the
  // delete itself.
  exec("INSERT INTO t (k) VALUES (2)");
  EXPECT_FALSE(cur.deleteRow(c));
  EXPECT_NE(ops.lastErrorCode(engine), 0);
  cur.close(c);
  EXPECT_EQ(select("SELECT k FROM t"), (Rows{"1", "2"}));
}

TEST_F(BuiltInEngineTest, ClosingTheEngineFirstLeavesCursorsSafeToClose) {
  exec("CREATE TABLE t (k INTEGER)");
  exec("INSERT INTO t (k) VALUES (1)");
  void* table = tableCursor("t");
  void* held = ops.sqlSelect(engine, t("SELECT k FROM t"));
  ASSERT_TRUE(cur.moveNext(table));
  // The engine closes while two cursors are still open: the table cursor then has no more rows,
  // while the SELECT cursor still reads from memory.
  ops.close(engine);
  engine = nullptr;
  EXPECT_FALSE(cur.moveNext(table));
  cur.close(table);
  EXPECT_TRUE(cur.moveNext(held));  // rows held in memory stay readable
  cur.close(held);
}

}  // namespace
}  // namespace quil::db
