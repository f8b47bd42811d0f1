// Limits: the page cache stays bounded, files stop growing before their size
// limit, transactions before theirs, record identifiers before they wrap,
// and a failed page read fails only the operation that met it.
#include <gtest/gtest.h>

#include <random>

#include "storage_test_support.h"

namespace quil::db::test {
namespace {

TEST(PageCache, KeepsNoMoreCleanPagesThanItsLimit) {
  MemoryFileSystem fs;
  DatabaseOptions options;
  options.cachePages = 32;
  auto db = createDatabase(fs, options);
  ASSERT_STORED(db->createTree("t"));
  for (int32_t key = 0; key < 6000; ++key)
    ASSERT_STORED(insertRow(*db, "t", key, std::string(100, 'c')));
  // 6000 rows of 100 bytes change more than 64 pages in one transaction, past the 32-page limit.
  EXPECT_GT(db->cache().size(), 64u) << "a transaction's changed pages stay until commit";
  ASSERT_STORED(db->commit());
  // Once committed, those pages are clean and can be evicted down to the limit.
  EXPECT_LE(db->cache().size(), 32u);
  // At least one bucket per cached page.
  EXPECT_GE(db->cache().bucketCount(), db->cache().size());

  ASSERT_STORED(closeDatabaseFile(std::move(db)));
  db = openDatabase(fs, options);
  EXPECT_EQ(6000u, readRows(*db, "t").size());
  std::unique_ptr<TreeCursor> cursor;
  ASSERT_STORED(db->openTree("t", Key(), kKeyedByColumn0, &cursor));
  std::mt19937 random(5);
  // 2000 random seeks over a file of more than 64 pages keep forcing evictions, and the limit must
  // hold after each one.
  for (int i = 0; i < 2000; ++i) {
    bool found, exact;
    const int32_t key = int32_t(random() % 6000);
    ASSERT_STORED(cursor->seek(integerKey(key), &found, &exact));
    ASSERT_TRUE(exact) << key;
    ASSERT_LE(db->cache().size(), 32u);
  }
  EXPECT_GT(db->pageCount(), 32u * 2);
}

TEST(Limits, TheFileStopsGrowingBeforeItsLimitAndStaysSound) {
  MemoryFileSystem fs;
  DatabaseOptions options;
  options.maxFileSize = 64 + 60 * 8192;
  auto db = createDatabase(fs, options);
  ASSERT_STORED(db->createTree("t"));
  int32_t key = 0;
  StorageError e = StorageError::kNone;
  for (; key < 100000 && e == StorageError::kNone; ++key) {
    e = insertRow(*db, "t", key, std::string(200, 'f'));
    // Committing every 100 rows keeps earlier transactions on disk when kFileFull ends the loop.
    if (key % 100 == 99 && e == StorageError::kNone) e = db->commit();
  }
  EXPECT_EQ(StorageError::kFileFull, e);
  // When the insert of key k fails, ++key still runs, so key - 1 = k counts rows 0 to k - 1.
  const int32_t stored = key - 1;
  EXPECT_EQ("", checkTree(*db, "t", kKeyedByColumn0));

  // A BLOB that does not fit leaves no pieces behind.
  std::vector<uint8_t> big(200000, 7);
  uint32_t id;
  // 200000 bytes cannot fit, and sys$blob, empty before, must still hold no pieces afterwards.
  EXPECT_EQ(StorageError::kFileFull, db->storeBlob(big.data(), big.size(), &id));
  std::unique_ptr<TreeCursor> pieces;
  ASSERT_STORED(db->openTree(kSysBlob, Key(), {}, &pieces));
  bool found;
  ASSERT_STORED(pieces->next(&found));
  EXPECT_FALSE(found);

  ASSERT_STORED(closeDatabaseFile(std::move(db)));
  EXPECT_LE(fs.contents(kDatabasePath)->size(), options.maxFileSize);
  db = openDatabase(fs, options);
  EXPECT_EQ(size_t(stored), readRows(*db, "t").size());
}

TEST(Limits, ATransactionStopsAtItsPageLimitAndCanStillCommit) {
  MemoryFileSystem fs;
  DatabaseOptions options;
  options.transactionPageLimit = 64;
  auto db = createDatabase(fs, options);
  ASSERT_STORED(db->createTree("t"));
  int32_t key = 0;
  StorageError e = StorageError::kNone;
  // The loop ends only at the first error.
  for (; e == StorageError::kNone; ++key) e = insertRow(*db, "t", key, std::string(300, 't'));
  EXPECT_EQ(StorageError::kTransactionTooLarge, e);
  EXPECT_LE(db->dirtyPageCount(), 64u);
  ASSERT_STORED(db->commit());
  // After the commit the page limit starts over. key is one past the key that failed, so rows 0 to
  // k - 1 plus this one make key rows.
  ASSERT_STORED(insertRow(*db, "t", key, "next transaction"));
  ASSERT_STORED(db->commit());
  EXPECT_EQ(size_t(key), readRows(*db, "t").size());
  EXPECT_EQ("", checkTree(*db, "t", kKeyedByColumn0));
}

TEST(Limits, RecordIdentifiersDoNotWrap) {
  MemoryFileSystem fs;
  ASSERT_STORED(closeDatabaseFile(createDatabase(fs)));
  // Patches the header's next record identifier so that one identifier is handed out and the next
  // request fails instead of wrapping.
  writeBE32(fs.contents(kDatabasePath)->data() + kHeaderNextRecord, 0xFFFFFFFE);
  auto db = openDatabase(fs);
  uint32_t id = 0;
  ASSERT_STORED(db->nextRecordIdentifier(&id));
  EXPECT_EQ(0xFFFFFFFEu, id);
  EXPECT_EQ(StorageError::kIdentifiersExhausted, db->nextRecordIdentifier(&id));
  std::vector<uint8_t> bytes(10);
  // storeBlob needs an identifier too, so it fails the same way.
  EXPECT_EQ(StorageError::kIdentifiersExhausted, db->storeBlob(bytes.data(), bytes.size(), &id));
}

TEST(Limits, AFailedPageReadFailsTheOperationOnly) {
  MemoryFileSystem fs;
  {
    auto db = createDatabase(fs);
    ASSERT_STORED(db->createTree("t"));
    for (int32_t key = 0; key < 300; ++key)
      ASSERT_STORED(insertRow(*db, "t", key, std::string(100, 'r')));
    ASSERT_STORED(closeDatabaseFile(std::move(db)));
  }
  auto db = openDatabase(fs);
  // Counters are zeroed so that the fault's count of reads starts here.
  fs.resetCounters();
  fs.setFault(MemoryFileSystem::Fault::kFailRead, 3);
  std::unique_ptr<TreeCursor> cursor;
  StorageError e = db->openTree("t", Key(), kKeyedByColumn0, &cursor);
  bool found = true;
  // The bound of 1000 steps stops the walk if the fault is never hit.
  for (int steps = 0; e == StorageError::kNone && found && steps < 1000; ++steps)
    e = cursor->next(&found);
  EXPECT_EQ(StorageError::kReadFailed, e);
  EXPECT_EQ(300u, readRows(*db, "t").size()) << "the next attempt reads the page";
  ASSERT_STORED(insertRow(*db, "t", 1000, "still writable"));
  ASSERT_STORED(db->commit());
}

}  // namespace
}  // namespace quil::db::test
