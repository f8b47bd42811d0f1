// BLOBs: sizes around the piece and directory limits up to 10 MB, their rows
// in "sys$blob", deletion, and directories a damaged file could hold.
#include <gtest/gtest.h>

#include "storage_test_support.h"

namespace quil::db::test {
namespace {

// Deterministic bytes from a linear congruential step, keeping the top byte of each state. The
// same size and seed always give the same bytes, so a loaded BLOB can be compared with a freshly
// made copy even after reopening.
std::vector<uint8_t> patterned(size_t size, uint32_t seed) {
  std::vector<uint8_t> bytes(size);
  uint32_t x = seed * 2654435761u + 1;
  for (size_t i = 0; i < size; ++i) {
    x = x * 1103515245u + 12345u;
    bytes[i] = uint8_t(x >> 24);
  }
  return bytes;
}

// Counts every row of "sys$blob", pieces and directories alike, through a cursor with no key
// columns.
size_t blobRows(DatabaseFile& db) {
  std::unique_ptr<TreeCursor> cursor;
  EXPECT_STORED(db.openTree(kSysBlob, Key(), {}, &cursor));
  size_t rows = 0;
  for (bool found; cursor->next(&found) == StorageError::kNone && found;) ++rows;
  return rows;
}

TEST(Blob, EverySizeRoundTripsInTheRowsTheFormatGives) {
  // The expected rows imply pieces of at most 4000 bytes. An empty BLOB still takes one row, 4001
  // bytes take two pieces plus a directory (3 rows), and 8001 bytes take three pieces plus a
  // directory (4 rows).
  struct Case {
    size_t size;
    size_t rows;  // data pieces plus directories
  } cases[] = {
      {0, 1},
      {1, 1},
      {4000, 1},
      {4001, 3},
      {8000, 3},
      {8001, 4},
      {2000000, 501 + 1},          // 500 pieces fill a directory, which the last one lists
      {2 * 1024 * 1024, 525 + 2},  // 525 pieces: a full directory, then one listing it and 25 more
      {10 * 1024 * 1024, 2622 + 6},  // 2622 pieces in six directories
  };
  MemoryFileSystem fs;
  auto db = createDatabase(fs);
  std::vector<uint32_t> ids;
  for (const Case& c : cases) {
    // Counting before each store separates this case's rows from those left by earlier cases in
    // the same file.
    const size_t rowsBefore = blobRows(*db);
    const std::vector<uint8_t> bytes = patterned(c.size, uint32_t(c.size));
    uint32_t id;
    ASSERT_STORED(db->storeBlob(bytes.data(), bytes.size(), &id)) << c.size;
    EXPECT_EQ(c.rows, blobRows(*db) - rowsBefore) << c.size;
    std::vector<uint8_t> loaded;
    ASSERT_STORED(db->loadBlob(id, &loaded)) << c.size;
    EXPECT_TRUE(bytes == loaded) << c.size;
    ids.push_back(id);
    ASSERT_STORED(db->commit());
  }
  EXPECT_EQ("", checkTree(*db, kSysBlob, {}));
  ASSERT_STORED(closeDatabaseFile(std::move(db)));
  // The BLOBs are read back from a newly opened file, after every case has been committed and the
  // file closed.
  db = openDatabase(fs);
  for (size_t i = 0; i < ids.size(); ++i) {
    std::vector<uint8_t> loaded;
    ASSERT_STORED(db->loadBlob(ids[i], &loaded)) << cases[i].size;
    EXPECT_TRUE(patterned(cases[i].size, uint32_t(cases[i].size)) == loaded)
        << cases[i].size << " after reopening";
  }
}

// The small BLOB is stored first and must survive. Once the 2,100,000-byte BLOB is deleted, only
// one row may remain, so all of its pieces and directories are gone. A second deletion reports
// kNoSuchBlob.
TEST(Blob, DeletionRemovesEveryPiece) {
  MemoryFileSystem fs;
  auto db = createDatabase(fs);
  const std::vector<uint8_t> small = patterned(100, 1), large = patterned(2100000, 2);
  uint32_t smallId, largeId;
  ASSERT_STORED(db->storeBlob(small.data(), small.size(), &smallId));
  ASSERT_STORED(db->storeBlob(large.data(), large.size(), &largeId));
  ASSERT_STORED(db->deleteBlob(largeId));
  EXPECT_EQ(1u, blobRows(*db));
  std::vector<uint8_t> loaded;
  EXPECT_EQ(StorageError::kNoSuchBlob, db->loadBlob(largeId, &loaded));
  EXPECT_TRUE(loaded.empty());
  EXPECT_EQ(StorageError::kNoSuchBlob, db->deleteBlob(largeId));
  ASSERT_STORED(db->loadBlob(smallId, &loaded));
  EXPECT_EQ(small, loaded);
}

// Joins pairs() results into one directory body.
std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Each case writes BLOB rows directly with putPiece. In these cases kind 1 is a directory and kind
// 0 a data piece. loadBlob(1000) must fail with an empty output, and deleteBlob must give the same
// error without removing any row.
TEST(Blob, DamagedDirectoriesAreRefusedWithoutHarm) {
  struct Case {
    const char* what;
    void (*write)(DatabaseFile& db);  // the BLOB to load is 1000
    StorageError expected;
  } cases[] = {
      {"a directory that lists itself",
       [](DatabaseFile& db) {
         putPiece(db, 1000, 1, pairs({{1000, 0}}));
       },
       StorageError::kDamaged},
      {"two directories listing each other",
       [](DatabaseFile& db) {
         putPiece(db, 1000, 1, pairs({{1001, 0}}));
         putPiece(db, 1001, 1, pairs({{1000, 0}}));
       },
       StorageError::kDamaged},
      {"a length that disagrees with the piece",
       [](DatabaseFile& db) {
         // The directory claims 5 bytes for piece 1001, which holds 3.
         putPiece(db, 1000, 1, pairs({{1001, 5}}));
         putPiece(db, 1001, 0, {1, 2, 3});
       },
       StorageError::kDamaged},
      {"an unknown piece kind",
       [](DatabaseFile& db) {
         putPiece(db, 1000, 7, {1, 2});
       },
       StorageError::kDamaged},
      {"a listed piece that is missing",
       [](DatabaseFile& db) {
         putPiece(db, 1000, 1, pairs({{1005, 3}}));
       },
       StorageError::kDamaged},
      {"a directory of odd length",
       [](DatabaseFile& db) {
         // An odd number of bytes cannot be a whole number of directory entries.
         putPiece(db, 1000, 1, {0, 0, 3, 0xE9, 0});
       },
       StorageError::kDamaged},
      {"a total larger than the file could hold",
       [](DatabaseFile& db) {
         // One 4000-byte piece listed 500 times, under a directory listed 100 times, claims 100 ×
         // 500 × 4000 = 200,000,000 bytes from just three stored rows.
         putPiece(db, 1001, 0, std::vector<uint8_t>(4000, 9));
         std::vector<uint8_t> many;
         for (int i = 0; i < 500; ++i) many = many + pairs({{1001, 4000}});
         putPiece(db, 1002, 1, many);
         std::vector<uint8_t> nested;
         for (int i = 0; i < 100; ++i) nested = nested + pairs({{1002, 0}});
         putPiece(db, 1000, 1, nested);
       },
       StorageError::kDamaged},
      {"no such BLOB", [](DatabaseFile&) {}, StorageError::kNoSuchBlob},
  };
  // Each case gets a fresh file, so no case sees another's rows.
  for (const Case& c : cases) {
    MemoryFileSystem fs;
    auto db = createDatabase(fs);
    c.write(*db);
    const size_t rows = blobRows(*db);
    std::vector<uint8_t> loaded;
    EXPECT_EQ(c.expected, db->loadBlob(1000, &loaded)) << c.what;
    EXPECT_TRUE(loaded.empty()) << c.what;
    EXPECT_EQ(c.expected, db->deleteBlob(1000)) << c.what;
    EXPECT_EQ(rows, blobRows(*db)) << c.what << ": nothing deleted";
  }
}

}  // namespace
}  // namespace quil::db::test
