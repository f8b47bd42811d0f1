// The whole-file integrity check: what the engine writes passes it, whatever
// the file went through; BLOB directories that do not hold together are
// named; key order follows the key columns the system tables give; pages no
// tree reaches are counted, not blamed. (Damaged trees: damaged_tree_test.)
#include "database/storage/integrity_check.h"

#include <gtest/gtest.h>

#include <random>

#include "database/storage/blob_format.h"
#include "database/storage/system_tables.h"
#include "storage_test_support.h"

namespace quil::db::test {
namespace {

// Names "t" as keyed by column 0, so that the check also verifies its key order; integrityOf uses
// it unless given other options.
const IntegrityOptions kKeyedT{{{"t", kKeyedByColumn0}}};

// Fails the test if checkIntegrity itself returns a storage error, and hands back the report for
// further expectations.
IntegrityReport integrityOf(DatabaseFile& db, const IntegrityOptions& options = kKeyedT) {
  IntegrityReport report;
  EXPECT_STORED(checkIntegrity(db, &report, options));
  return report;
}

// Returns null when the report has no tree of that name; callers that dereference the result rely
// on the tree being present.
const TreeIntegrity* treeIn(const IntegrityReport& report, const std::string& name) {
  for (const TreeIntegrity& tree : report.trees)
    if (tree.name == name) return &tree;
  return nullptr;
}

// Searches only the problems the report kept as text, not those it merely counted.
bool anyProblemHas(const IntegrityReport& report, const std::string& words) {
  for (const std::string& problem : report.problems)
    if (problem.find(words) != std::string::npos) return true;
  return false;
}

// Splits, deletions, a rolled-back transaction that made a new root, BLOBs
// of every shape stored and deleted, reopening: the file stays sound and the
// check counts what a cursor reads.
TEST(IntegrityCheck, WhatTheEngineWritesIsSound) {
  MemoryFileSystem fs;
  auto db = createDatabase(fs);
  ASSERT_STORED(db->createTree("t"));
  // A fixed seed makes the keys and text lengths the same on every run.
  std::mt19937 random(5);
  for (int i = 0; i < 3000; ++i)
    ASSERT_STORED(insertRow(*db, "t", int32_t(random() % 5000), std::string(random() % 300, 'r')));
  std::unique_ptr<TreeCursor> cursor;
  ASSERT_STORED(db->openTree("t", Key(), kKeyedByColumn0, &cursor));
  // Deletes each row whose key is a multiple of 3 during the walk, leaving deleted records for the
  // check to count.
  for (bool found; cursor->next(&found) == StorageError::kNone && found;)
    if (rowKey(cursor->currentRecord()) % 3 == 0) {
      ASSERT_STORED(cursor->deleteCurrent());
    }
  cursor.reset();
  std::vector<uint32_t> blobs;
  // Sizes 0, 4000, 4001 and 2100000 give an empty BLOB, two sizes one byte apart and a large one.
  for (size_t size : {size_t(0), size_t(4000), size_t(4001), size_t(2100000)}) {
    const std::vector<uint8_t> bytes(size, 9);
    blobs.emplace_back();
    ASSERT_STORED(db->storeBlob(bytes.data(), bytes.size(), &blobs.back()));
  }
  ASSERT_STORED(db->commit());
  // The deletion of blobs[2] and the 2000 inserts come after the commit, so the rollback undoes
  // both.
  ASSERT_STORED(db->deleteBlob(blobs[2]));
  for (int i = 0; i < 2000; ++i)
    ASSERT_STORED(insertRow(*db, "t", 7000 + i, std::string(200, 'x')));
  IntegrityReport report = integrityOf(*db);
  EXPECT_TRUE(report.sound()) << "within a transaction\n" << report.text();
  ASSERT_STORED(db->rollback());
  report = integrityOf(*db);
  EXPECT_TRUE(report.sound()) << "after a rollback\n" << report.text();

  ASSERT_STORED(closeDatabaseFile(std::move(db)));
  db = openDatabase(fs);
  report = integrityOf(*db);
  EXPECT_TRUE(report.sound()) << report.text();
  // After reopening, every page is reached by some tree, and the number of pages checked equals
  // the file's page count.
  EXPECT_EQ(0u, report.unreachedPages);
  EXPECT_EQ(db->pageCount(), report.pages);
  // Four, because the deletion of blobs[2] was rolled back.
  EXPECT_EQ(4u, report.blobs);
  ASSERT_NE(nullptr, treeIn(report, "t"));
  // The live count must equal what a cursor reads through readRows.
  EXPECT_EQ(readRows(*db, "t").size(), treeIn(report, "t")->liveRecords);
  EXPECT_GT(treeIn(report, "t")->deletedRecords, 0u);
  EXPECT_GE(treeIn(report, "t")->depth, 2u);
  EXPECT_TRUE(treeIn(report, "t")->keyOrderChecked);
  // The catalog is reported under the empty name.
  EXPECT_EQ("", report.trees.front().name) << "the catalog comes first";
}

TEST(IntegrityCheck, PagesNoTreeReachesAreCountedNotBlamed) {
  MemoryFileSystem fs;
  auto db = createDatabase(fs);
  ASSERT_STORED(closeDatabaseFile(std::move(db)));
  std::vector<uint8_t>& bytes = *fs.contents(kDatabasePath);
  // Appends a copy of page 1 as a new last page. No tree points at it, so the check must count
  // exactly one unreached page and still report the file as sound.
  const std::vector<uint8_t> copy(bytes.begin() + pageOffset(1), bytes.begin() + pageOffset(2));
  bytes.insert(bytes.end(), copy.begin(), copy.end());
  db = openDatabase(fs);
  const IntegrityReport report = integrityOf(*db);
  EXPECT_TRUE(report.sound()) << report.text();
  EXPECT_EQ(1u, report.unreachedPages);
  EXPECT_NE(std::string::npos, report.text().find("1 from none")) << report.text();
}

TEST(IntegrityCheck, NamesBlobDirectoriesThatDoNotHoldTogether) {
  struct Case {
    const char* what;
    void (*write)(DatabaseFile& db);
    const char* named;
    uint32_t problems = 1;
  } cases[] = {
      {"a listed piece that is missing",
       [](DatabaseFile& db) {
         // Each case adds hand-made pieces from identifier 1000 up next to a sound 9000-byte BLOB.
         // In pairs, the second number is a length, and 0 lists the piece as a directory, as the
         // expected messages show.
         putPiece(db, 1000, kDirectoryPiece, pairs({{1005, 3}}));
       },
       "BLOB directory 1000 lists piece 1005, which is missing"},
      {"a length that disagrees with the piece",
       [](DatabaseFile& db) {
         putPiece(db, 1000, kDirectoryPiece, pairs({{1001, 5}}));
         putPiece(db, 1001, kDataPiece, {1, 2, 3});
       },
       "lists piece 1001 as 5 bytes of data; it holds 3 bytes"},
      {"data listed as a directory",
       [](DatabaseFile& db) {
         putPiece(db, 1000, kDirectoryPiece, pairs({{1001, 0}}));
         putPiece(db, 1001, kDataPiece, {1, 2, 3});
       },
       "lists piece 1001 as a directory; it holds data"},
      {"a piece listed twice",
       [](DatabaseFile& db) {
         putPiece(db, 1000, kDirectoryPiece, pairs({{1001, 3}}));
         putPiece(db, 1001, kDataPiece, {1, 2, 3});
         putPiece(db, 1002, kDirectoryPiece, pairs({{1001, 3}}));
       },
       "BLOB piece 1001 is listed by directory 1000 and again by directory 1002"},
      {"two directories listing each other",
       [](DatabaseFile& db) {
         // Both directories lie on the cycle, so two problems are expected.
         putPiece(db, 1000, kDirectoryPiece, pairs({{1001, 0}}));
         putPiece(db, 1001, kDirectoryPiece, pairs({{1000, 0}}));
       },
       "BLOB directory 1000 lies on a cycle of directories", 2},
      {"a directory of odd length",
       [](DatabaseFile& db) {
         // Five bytes are not a whole number of pairs.
         putPiece(db, 1000, kDirectoryPiece, {0, 0, 3, 0xE9, 0});
       },
       "BLOB directory 1000 holds 5 bytes, not whole pairs"},
      {"an unknown piece kind",
       [](DatabaseFile& db) {
         putPiece(db, 1000, 7, {1, 2});
       },
       "BLOB piece 1000 has unknown kind 7"},
      {"a row without a piece",
       [](DatabaseFile& db) {
         // A sys$blob row whose only column is text, with no piece in it.
         RecordBuilder row(1000);
         row.addText(1, "text", 4);
         std::unique_ptr<TreeCursor> cursor;
         ASSERT_STORED(db.openTree(kSysBlob, Key(), {}, &cursor));
         ASSERT_STORED(cursor->insertRecord(row.finish(1)));
       },
       "BLOB piece 1000 holds no piece"},
  };
  // Each case starts from a fresh file. problemCount must equal the case's expected count, so the
  // sound BLOB adds no problem.
  for (const Case& c : cases) {
    MemoryFileSystem fs;
    auto db = createDatabase(fs);
    const std::vector<uint8_t> good(9000, 1);
    uint32_t id;
    ASSERT_STORED(db->storeBlob(good.data(), good.size(), &id));
    c.write(*db);
    const IntegrityReport report = integrityOf(*db);
    EXPECT_TRUE(anyProblemHas(report, c.named)) << c.what << "\n" << report.text();
    EXPECT_EQ(c.problems, report.problemCount) << c.what << ": the sound BLOB is not blamed\n"
                                               << report.text();
  }
}

// Rows written by hand into a tree: one per value, column 0 counting down
// while column 2 counts up.
void addRows(DatabaseFile& db, const std::string& tree, const std::vector<uint8_t>& keyColumns) {
  // The key columns passed here decide where insertRecord puts each row, and so the order the rows
  // take in the tree.
  std::unique_ptr<TreeCursor> cursor;
  ASSERT_STORED(db.openTree(tree, Key(), keyColumns, &cursor));
  // Values 0, 1 and 2 give column 0 as 100, 99, 98 and column 2 as 0, 1, 2, so ordering by either
  // column reverses the other.
  for (int32_t value = 0; value < 3; ++value) {
    uint32_t id;
    ASSERT_STORED(db.nextRecordIdentifier(&id));
    RecordBuilder row(id);
    row.addInteger(0, 100 - value);
    row.addInteger(2, value);
    ASSERT_STORED(cursor->insertRecord(row.finish(1)));
  }
}

// User tables as the table layer describes them, each keyed by its column
// 2: "people" (identifier 20) and "places" (21). Their trees "20" and "21"
// are checked in that order, whatever order they were written in.
TEST(IntegrityCheck, KeyOrderFollowsTheSystemTables) {
  MemoryFileSystem fs;
  auto db = createDatabase(fs);
  for (int32_t table : {20, 21}) {
    uint32_t id;
    ASSERT_STORED(db->nextRecordIdentifier(&id));
    RecordBuilder row(id);
    row.addInteger(kTablesIdentifier, table);
    const std::string name = table == 20 ? "people" : "places";
    row.addText(kTablesName, name.data(), uint32_t(name.size()));
    std::unique_ptr<TreeCursor> cursor;
    ASSERT_STORED(db->openTree(kSysTables, Key(), kTablesKeyColumns, &cursor));
    ASSERT_STORED(cursor->insertRecord(row.finish(1)));
    ASSERT_STORED(db->openTree(kSysFields, Key(), kFieldsKeyColumns, &cursor));
    for (int32_t column = 0; column < 3; ++column) {
      ASSERT_STORED(db->nextRecordIdentifier(&id));
      RecordBuilder field(id);
      field.addInteger(kFieldsTable, table);
      field.addInteger(kFieldsNumber, column);
      const std::string columnName = "c" + std::to_string(column);
      field.addText(kFieldsName, columnName.data(), uint32_t(columnName.size()));
      // Only column 2 gets a key position, 1, making it the table's single key column.
      if (column == 2) field.addSmallInt(kFieldsKeyPosition, 1);
      ASSERT_STORED(cursor->insertRecord(field.finish(1)));
    }
  }
  TreeKeyColumns known;
  // Maps tree names to key columns: "20" gets {2} from its field rows, sys$fields keeps its own
  // columns, and sys$blob gets an empty list.
  ASSERT_STORED(readTreeKeyColumns(*db, &known));
  EXPECT_EQ((std::vector<uint8_t>{2}), known["20"]);
  EXPECT_EQ(kFieldsKeyColumns, known[kSysFields]);
  EXPECT_EQ(std::vector<uint8_t>(), known[kSysBlob]);

  // The trees are created only after their descriptions are written; "t" has no table row.
  for (const char* tree : {"20", "21", "t"}) ASSERT_STORED(db->createTree(tree));
  addRows(*db, "20", {2});
  addRows(*db, "t", {2});
  // Empty options, so only the system tables say how each tree is keyed.
  IntegrityReport report = integrityOf(*db, {});
  EXPECT_TRUE(report.sound()) << report.text();
  EXPECT_TRUE(treeIn(report, "20")->keyOrderChecked);
  EXPECT_FALSE(treeIn(report, "t")->keyOrderChecked) << "no table describes \"t\"";
  EXPECT_TRUE(treeIn(integrityOf(*db, IntegrityOptions{{{"t", {2}}}}), "t")->keyOrderChecked)
      << "the options describe it";

  addRows(*db, "21", {0});  // in the order of column 0, against the table's key
  // Ordered by column 0, the rows of "21" hold column 2 as 2, 1, 0. The check takes column 2 from
  // the system tables, so it finds them out of order.
  report = integrityOf(*db, {});
  EXPECT_TRUE(anyProblemHas(report, "tree \"21\": page")) << report.text();
  EXPECT_TRUE(anyProblemHas(report, "out of key order")) << report.text();
}

TEST(IntegrityCheck, KeepsTheFirstProblemsAndCountsTheRest) {
  MemoryFileSystem fs;
  auto db = createDatabase(fs);
  // Ten directories, 1000 to 1009, each list piece id + 500, which never exists, so there are ten
  // problems.
  for (uint32_t id = 1000; id < 1010; ++id)
    putPiece(*db, id, kDirectoryPiece, pairs({{id + 500, 1}}));
  IntegrityOptions options;
  options.maxProblems = 3;
  const IntegrityReport report = integrityOf(*db, options);
  EXPECT_EQ(3u, report.problems.size());
  EXPECT_EQ(10u, report.problemCount);
  // Ten problems are found and 3 are kept, so 7 are only counted.
  EXPECT_NE(std::string::npos, report.text().find("and 7 more problems")) << report.text();
}

}  // namespace
}  // namespace quil::db::test
