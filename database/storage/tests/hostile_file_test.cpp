// Damaged and hostile files: each spoils one thing the format promises. The
// file is refused or the operations that meet the damage fail; nothing
// crashes, loops or reads outside a page (the sanitizers watch), and what is
// read without an error is consistent.
#include <gtest/gtest.h>

#include "database/storage/fuzz/exercise_database.h"
#include "storage_test_support.h"

namespace quil::db::test {
namespace {

// A file with a two-level tree "t" and a BLOB, and where its pages are.
struct Sample {
  // Image of the whole file, copied after the database was closed.
  std::vector<uint8_t> bytes;
  uint32_t root = 0;      // interior root of "t"
  uint32_t leaf = 0;      // its first leaf
  uint32_t blobLeaf = 0;  // the first leaf of "sys$blob"
};

// 300 rows of 60 bytes are expected to give "t" an interior root, which the check on the root's
// kind asserts, and the 9000-byte BLOB fills sys$blob. Page numbers are read back from the closed
// image.
Sample makeSample() {
  MemoryFileSystem fs;
  Sample s;
  auto db = createDatabase(fs);
  EXPECT_STORED(db->createTree("t"));
  for (int32_t key = 0; key < 300; ++key)
    EXPECT_STORED(insertRow(*db, "t", key, std::string(60, 's')));
  std::vector<uint8_t> blob(9000, 3);
  uint32_t id;
  EXPECT_STORED(db->storeBlob(blob.data(), blob.size(), &id));
  EXPECT_STORED(db->treeRoot("t", &s.root));
  EXPECT_STORED(db->treeRoot(kSysBlob, &s.blobLeaf));
  EXPECT_STORED(closeDatabaseFile(std::move(db)));
  s.bytes = *fs.contents(kDatabasePath);
  uint8_t* root = s.bytes.data() + pageOffset(s.root);
  EXPECT_EQ(kInteriorNode, readBE32(root));
  // The child field of the root's first record gives the leftmost leaf.
  s.leaf = readBE32(root + kPageHeaderSize + kInteriorChild);
  const uint8_t* blobPage = s.bytes.data() + pageOffset(s.blobLeaf);
  // The BLOB tree's root may itself be a leaf; only when it is interior is its first child taken.
  if (readBE32(blobPage) == kInteriorNode)
    s.blobLeaf = readBE32(blobPage + kPageHeaderSize + kInteriorChild);
  return s;
}

uint8_t* page(Sample& s, uint32_t n) { return s.bytes.data() + pageOffset(n); }
uint8_t* firstRecord(Sample& s, uint32_t n) { return page(s, n) + kPageHeaderSize; }
// The second entry of the root (its first has the empty key).
uint8_t* secondEntry(Sample& s) {
  // Each record begins with its 16-bit length, so adding that to the first record's start gives
  // the second record.
  return firstRecord(s, s.root) + readBE16(firstRecord(s, s.root));
}

TEST(HostileFile, DamageIsRefusedOrReportedNeverFollowed) {
  struct Case {
    const char* what;
    void (*spoil)(Sample& s);
  } cases[] = {
      {"unknown page kind", [](Sample& s) { writeBE32(page(s, s.root), 0x12345678); }},
      {"leaf where the catalog belongs", [](Sample& s) { writeBE32(page(s, 0), kTableLeaf); }},
      {"used count past the page",
       [](Sample& s) { writeBE16(page(s, s.leaf) + kPageUsed, 0xFFFF); }},
      {"used count inside a record", [](Sample& s) { writeBE16(page(s, s.leaf) + kPageUsed, 30); }},
      {"record length 0", [](Sample& s) { writeBE16(firstRecord(s, s.leaf), 0); }},
      {"record length past the used bytes",
       [](Sample& s) { writeBE16(firstRecord(s, s.leaf), 8000); }},
      {"record length shorter than its entries",
       [](Sample& s) { writeBE16(firstRecord(s, s.leaf), 12); }},
      {"unknown state letter", [](Sample& s) { firstRecord(s, s.leaf)[kRecordState] = 'Z'; }},
      {"unknown type code", [](Sample& s) { firstRecord(s, s.leaf)[kLeafEntries + 1] = 11; }},
      {"text length near 2^32",
       [](Sample& s) { writeBE32(firstRecord(s, s.leaf) + kLeafEntries + 8, 0xFFFFFFF0); }},
      {"child past the last page",
       [](Sample& s) { writeBE32(secondEntry(s) + kInteriorChild, 999999); }},
      {"child that is its own parent",
       [](Sample& s) { writeBE32(secondEntry(s) + kInteriorChild, s.root); }},
      {"every child the same leaf",
       [](Sample& s) {
         // Walks the root's records by their length fields, up to the page's used count.
         for (uint8_t* e = firstRecord(s, s.root);
              e < firstRecord(s, s.root) + readBE16(page(s, s.root) + kPageUsed); e += readBE16(e))
           writeBE32(e + kInteriorChild, s.leaf);
       }},
      {"child of the wrong kind", [](Sample& s) { writeBE32(secondEntry(s) + kInteriorChild, 0); }},
      {"interior page without entries",
       [](Sample& s) { writeBE16(page(s, s.root) + kPageUsed, 0); }},
      {"interior record shorter than its header",
       [](Sample& s) { writeBE16(firstRecord(s, s.root), 8); }},
      {"catalog name length wrong",
       [](Sample& s) { writeBE32(firstRecord(s, 0) + kCatalogNameLength, 77); }},
      {"catalog root past the last page",
       [](Sample& s) {
         // Points every catalog record's root at a page number past the end of the file.
         for (uint8_t* r = firstRecord(s, 0);
              r < firstRecord(s, 0) + readBE16(page(s, 0) + kPageUsed); r += readBE16(r))
           writeBE32(r + kCatalogRoot, 0x00FFFFFF);
       }},
      {"BLOB piece of unknown kind",
       [](Sample& s) {
         writeBE32(firstRecord(s, s.blobLeaf) + kLeafEntries + 6,
                   9);  // after column, type and length
       }},
      {"file cut inside a page", [](Sample& s) { s.bytes.resize(s.bytes.size() - 5000); }},
      {"file cut inside the header", [](Sample& s) { s.bytes.resize(40); }},
      {"in-transaction word set on a file that others wrote",
       [](Sample& s) {
         // Sets the header's in-transaction word and gives the header the same transaction number
         // that the leaf carries.
         writeBE32(s.bytes.data() + kHeaderInTransaction, 1);
         writeBE32(s.bytes.data() + kHeaderTransaction,
                   readBE32(page(s, s.leaf) + kPageTransaction));
       }},
  };
  // Built once; each case spoils its own copy, so the damage of one case never reaches the next.
  const Sample good = makeSample();
  for (const Case& c : cases) {
    Sample s = good;
    c.spoil(s);
    MemoryFileSystem fs;
    fs.setContents(kDatabasePath, s.bytes);
    std::unique_ptr<DatabaseFile> db;
    // A refusal at open satisfies the case; only files that open are exercised.
    if (openDatabaseFile(fs, kDatabasePath, &db) != StorageError::kNone) continue;  // refused
    const ExerciseReport report = exerciseDatabase(*db);
    // A file that opened must show its damage as at least one failed operation, and nothing read
    // without an error may be inconsistent.
    EXPECT_GT(report.failures, 0u) << c.what << ": the damage went unnoticed";
    EXPECT_EQ(0u, report.inconsistencies) << c.what << ": " << report.inconsistency;
  }
}

// The unspoiled sample must run without failures, so the failures demanded of each damaged case
// come from its damage.
TEST(HostileFile, TheUndamagedSampleWorksWithoutFailures) {
  Sample s = makeSample();
  MemoryFileSystem fs;
  fs.setContents(kDatabasePath, s.bytes);
  auto db = openDatabase(fs);
  ASSERT_TRUE(db);
  const ExerciseReport report = exerciseDatabase(*db);
  EXPECT_EQ(0u, report.failures);
  EXPECT_EQ(0u, report.inconsistencies) << report.inconsistency;
  // The 300 rows of "t" plus the pieces of the 9000-byte BLOB, which the bound expects to number
  // at least 3.
  EXPECT_GE(report.records, 303u) << "every row of \"t\" and every BLOB piece";
}

}  // namespace
}  // namespace quil::db::test
