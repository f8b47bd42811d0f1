// Transactions: rollback, nothing written before commit, write and flush
// failures, a crash or torn write at every write of a commit, and what an
// open does with a set in-transaction word and a journal.
#include <gtest/gtest.h>

#include <functional>

#include "database/storage/journal.h"
#include "storage_test_support.h"

namespace quil::db::test {
namespace {

const std::string kJournal = journalPathFor(kDatabasePath);

// The key columns of the trees these tests make: "t" is keyed by column 0,
// the system trees they touch by identifier.
std::vector<uint8_t> keyColumnsOf(const std::string& tree) {
  return tree == "t" ? kKeyedByColumn0 : std::vector<uint8_t>();
}

// Everything an application could see: every tree and its live records.
std::string describe(DatabaseFile& db) {
  std::string out;
  std::vector<std::string> names;
  EXPECT_STORED(db.listTrees(&names));
  for (const std::string& name : names) {
    out += name + ":";
    std::unique_ptr<TreeCursor> cursor;
    EXPECT_STORED(db.openTree(name, Key(), keyColumnsOf(name), &cursor));
    for (bool found; cursor && cursor->next(&found) == StorageError::kNone && found;) {
      uint32_t length;
      const uint8_t* record = cursor->currentRecord(&length);
      out.append(reinterpret_cast<const char*>(record) + kLeafIdentifier, length - kLeafIdentifier);
      out += "|";
    }
    out += "\n";
  }
  return out;
}

std::string soundness(DatabaseFile& db) {
  std::string problems = checkTree(db, "", {});
  std::vector<std::string> names;
  EXPECT_STORED(db.listTrees(&names));
  for (const std::string& name : names) problems += checkTree(db, name, keyColumnsOf(name));
  return problems;
}

using Steps = std::function<void(DatabaseFile&)>;

void insertRange(DatabaseFile& db, int32_t from, int32_t to, size_t textLength) {
  for (int32_t key = from; key < to; ++key)
    ASSERT_STORED(insertRow(db, "t", key, std::string(textLength, char('a' + key % 26))));
}

void deleteWhere(DatabaseFile& db, const std::function<bool(int32_t)>& which) {
  std::unique_ptr<TreeCursor> cursor;
  ASSERT_STORED(db.openTree("t", Key(), kKeyedByColumn0, &cursor));
  for (bool found; cursor->next(&found) == StorageError::kNone && found;) {
    if (which(rowKey(cursor->currentRecord()))) {
      ASSERT_STORED(cursor->deleteCurrent());
    }
  }
}

void storeBlobOf(DatabaseFile& db, size_t size) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = uint8_t(i * 31 + size);
  uint32_t id;
  ASSERT_STORED(db.storeBlob(bytes.data(), bytes.size(), &id));
}

// A committed database after `base`, reopened, with `change` made and not yet
// committed.
std::unique_ptr<DatabaseFile> prepare(MemoryFileSystem& fs, const Steps& base,
                                      const Steps& change) {
  auto db = createDatabase(fs);
  if (!db) return nullptr;
  EXPECT_STORED(db->createTree("t"));
  base(*db);
  EXPECT_STORED(closeDatabaseFile(std::move(db)));
  db = openDatabase(fs);
  if (db) change(*db);
  return db;
}

struct Scenario {
  const char* what;
  Steps base, change;
};

const Scenario kScenarios[] = {
    {"one row into a small table", [](DatabaseFile& db) { insertRange(db, 0, 10, 20); },
     [](DatabaseFile& db) { insertRange(db, 10, 11, 20); }},
    {"rows that split pages and make a new root",
     [](DatabaseFile& db) { insertRange(db, 0, 100, 60); },
     [](DatabaseFile& db) { insertRange(db, 100, 700, 60); }},
    {"deletions and inserts in an existing tree",
     [](DatabaseFile& db) { insertRange(db, 0, 600, 60); },
     [](DatabaseFile& db) {
       deleteWhere(db, [](int32_t k) { return k % 3 == 0; });
       insertRange(db, 1000, 1100, 80);
     }},
    {"a BLOB of five pieces and a new tree", [](DatabaseFile& db) { insertRange(db, 0, 50, 20); },
     [](DatabaseFile& db) {
       storeBlobOf(db, 17000);
       ASSERT_STORED(db.createTree("second"));
     }},
};

TEST(Rollback, PutsBackTheCommittedStateExactly) {
  // (A row inserted and deleted in one transaction must not come back.)
  struct Case {
    const char* what;
    Steps change;
  } cases[] = {
      {"insert", [](DatabaseFile& db) { insertRange(db, 100, 110, 10); }},
      {"delete", [](DatabaseFile& db) { deleteWhere(db, [](int32_t k) { return k < 50; }); }},
      {"insert then delete the same row, and a delete",
       [](DatabaseFile& db) {
         insertRange(db, 500, 501, 10);
         deleteWhere(db, [](int32_t k) { return k == 500 || k == 7; });
       }},
      {"splits and a new root", [](DatabaseFile& db) { insertRange(db, 1000, 3000, 100); }},
      {"a new tree",
       [](DatabaseFile& db) {
         ASSERT_STORED(db.createTree("extra"));
         ASSERT_STORED(insertRow(db, "extra", 1, "x"));
       }},
      {"BLOBs",
       [](DatabaseFile& db) {
         storeBlobOf(db, 9000);
         storeBlobOf(db, 0);
       }},
  };
  for (const Case& c : cases) {
    MemoryFileSystem fs;
    auto db = prepare(
        fs, [](DatabaseFile& d) { insertRange(d, 0, 100, 30); }, [](DatabaseFile&) {});
    const std::string before = describe(*db);
    const std::vector<uint8_t> fileBefore = *fs.contents(kDatabasePath);
    const uint32_t pages = db->pageCount();
    c.change(*db);
    EXPECT_TRUE(before != describe(*db)) << c.what;
    EXPECT_EQ(fileBefore, *fs.contents(kDatabasePath))
        << c.what << ": nothing reaches the file before commit";
    ASSERT_STORED(db->rollback());
    EXPECT_TRUE(before == describe(*db)) << c.what;
    EXPECT_EQ(pages, db->pageCount()) << c.what;
    EXPECT_EQ("", soundness(*db)) << c.what;
    // The database goes on working after the rollback.
    c.change(*db);
    ASSERT_STORED(db->commit()) << c.what;
    const std::string after = describe(*db);
    ASSERT_STORED(closeDatabaseFile(std::move(db)));
    db = openDatabase(fs);
    EXPECT_TRUE(after == describe(*db)) << c.what;
  }
}

TEST(Rollback, ATreeCreatedAndRolledBackIsGoneForItsCursors) {
  MemoryFileSystem fs;
  auto db = createDatabase(fs);
  ASSERT_STORED(db->createTree("short-lived"));
  std::unique_ptr<TreeCursor> cursor;
  ASSERT_STORED(db->openTree("short-lived", Key(), kKeyedByColumn0, &cursor));
  ASSERT_STORED(cursor->insertRecord(makeRow(50, 1, "one")));
  ASSERT_STORED(db->rollback());
  bool found;
  EXPECT_EQ(StorageError::kNoSuchTree, cursor->next(&found));
  EXPECT_EQ(StorageError::kNoSuchTree, cursor->insertRecord(makeRow(51, 2, "two")));
  ASSERT_STORED(db->createTree("short-lived"));
  ASSERT_STORED(insertRow(*db, "short-lived", 3, "three"));
  EXPECT_EQ(1u, readRows(*db, "short-lived").size());
}

// Each write of a commit in turn fails (without a crash), or each flush: the
// commit reports it, everything is as before, and the database goes on.
TEST(Commit, AFailedWriteOrFlushReportsAndRollsBack) {
  for (const Scenario& s : kScenarios) {
    uint64_t writes, flushes;
    {
      MemoryFileSystem fs;
      auto db = prepare(fs, s.base, s.change);
      fs.resetCounters();
      ASSERT_STORED(db->commit());
      writes = fs.writes();
      flushes = fs.flushes();
    }
    ASSERT_GE(writes, 4u);
    for (int kind = 0; kind < 2; ++kind) {
      const auto fault =
          kind == 0 ? MemoryFileSystem::Fault::kFailWrite : MemoryFileSystem::Fault::kFailFlush;
      for (uint64_t at = 1; at <= (kind == 0 ? writes : flushes); ++at) {
        MemoryFileSystem fs;
        auto db = prepare(fs, s.base, Steps([](DatabaseFile&) {}));
        const std::string before = describe(*db);
        s.change(*db);
        fs.resetCounters();
        fs.setFault(fault, at);
        const StorageError e = db->commit();
        EXPECT_EQ(kind == 0 ? StorageError::kWriteFailed : StorageError::kFlushFailed, e)
            << s.what << " at " << at;
        EXPECT_TRUE(before == describe(*db)) << s.what << " at " << at;
        EXPECT_FALSE(fs.exists(kJournal)) << s.what << " at " << at;
        s.change(*db);
        ASSERT_STORED(db->commit()) << s.what << " at " << at;
        const std::string after = describe(*db);
        db.reset();
        db = openDatabase(fs);
        ASSERT_TRUE(db);
        EXPECT_TRUE(after == describe(*db)) << s.what << " at " << at;
      }
    }
  }
}

// The heart of durability: for every write of a commit, the machine stops
// there (keeping or losing what was not flushed) or the write is torn; the
// next open finds exactly the state before or after the commit.
TEST(Commit, ACrashAtAnyWriteLeavesTheStateBeforeOrAfter) {
  struct Mode {
    const char* what;
    MemoryFileSystem::Fault fault;
    uint32_t keepBytes;
    bool loseUnflushed;
  } modes[] = {
      {"cut", MemoryFileSystem::Fault::kCrash, 0, false},
      {"cut, unflushed lost", MemoryFileSystem::Fault::kCrash, 0, true},
      {"torn after 3 bytes", MemoryFileSystem::Fault::kTear, 3, false},
      {"torn after 5000 bytes", MemoryFileSystem::Fault::kTear, 5000, false},
  };
  for (const Scenario& s : kScenarios) {
    std::string before, after;
    uint64_t writes;
    {
      MemoryFileSystem fs;
      auto db = prepare(fs, s.base, Steps([](DatabaseFile&) {}));
      before = describe(*db);
      s.change(*db);
      after = describe(*db);
      fs.resetCounters();
      ASSERT_STORED(db->commit());
      writes = fs.writes();
    }
    ASSERT_NE(before, after);
    int sawBefore = 0, sawAfter = 0;
    for (const Mode& mode : modes) {
      for (uint64_t at = 1; at <= writes; ++at) {
        MemoryFileSystem fs;
        auto db = prepare(fs, s.base, s.change);
        fs.resetCounters();
        fs.setFault(mode.fault, at, mode.keepBytes);
        EXPECT_NE(StorageError::kNone, db->commit()) << s.what << ", " << mode.what << " at " << at;
        db.reset();
        fs.restart(mode.loseUnflushed);
        db = openDatabase(fs);
        ASSERT_TRUE(db) << s.what << ", " << mode.what << " at " << at;
        const std::string found = describe(*db);
        EXPECT_TRUE(found == before || found == after)
            << s.what << ", " << mode.what << " at " << at;
        sawBefore += found == before;
        sawAfter += found == after;
        EXPECT_EQ("", soundness(*db)) << s.what << ", " << mode.what << " at " << at;
        EXPECT_FALSE(fs.exists(kJournal)) << s.what << ", " << mode.what << " at " << at;
        ASSERT_STORED(insertRow(*db, "t", -1, "after recovery"));
        ASSERT_STORED(closeDatabaseFile(std::move(db)));
      }
    }
    EXPECT_GT(sawBefore, 0) << s.what;
    EXPECT_GT(sawAfter, 0) << s.what << ": a cut after the last flush keeps the commit";
  }
}

// A commit that stopped right after writing its pages: the word is set and
// the journal is complete.
void interruptAfterPages(MemoryFileSystem& fs) {
  const Steps base = [](DatabaseFile& d) { insertRange(d, 0, 100, 40); };
  const Steps change = [](DatabaseFile& d) { insertRange(d, 100, 400, 40); };
  uint64_t writes;
  {
    MemoryFileSystem dryRun;
    auto db = prepare(dryRun, base, change);
    dryRun.resetCounters();
    ASSERT_STORED(db->commit());
    writes = dryRun.writes();
  }
  // The last write is the one that clears the word.
  auto db = prepare(fs, base, change);
  fs.resetCounters();
  fs.setFault(MemoryFileSystem::Fault::kCrash, writes);
  EXPECT_NE(StorageError::kNone, db->commit());
  db.reset();
  fs.restart(false);
}

TEST(OpenAfterCrash, TheInTransactionWordAndTheJournalDecide) {
  const std::string hundredRows = [] {
    MemoryFileSystem fs;
    auto db = prepare(
        fs, [](DatabaseFile& d) { insertRange(d, 0, 100, 40); }, [](DatabaseFile&) {});
    return describe(*db);
  }();

  struct Case {
    const char* what;
    void (*spoil)(MemoryFileSystem& fs);
    StorageError expected;
  } cases[] = {
      {"valid journal: undone", [](MemoryFileSystem&) {}, StorageError::kNone},
      {"journal torn: pages of the transaction are in the file, refused",
       [](MemoryFileSystem& fs) {
         fs.contents(kJournal)->resize(fs.contents(kJournal)->size() - 1);
       },
       StorageError::kInterruptedTransaction},
      {"journal damaged: refused", [](MemoryFileSystem& fs) { (*fs.contents(kJournal))[200] ^= 1; },
       StorageError::kInterruptedTransaction},
      {"journal gone: refused", [](MemoryFileSystem& fs) { fs.remove(kJournal); },
       StorageError::kInterruptedTransaction},
      {"read-only: cannot be undone",
       [](MemoryFileSystem& fs) { fs.setReadOnly(kDatabasePath, true); },
       StorageError::kInterruptedTransaction},
  };
  for (const Case& c : cases) {
    MemoryFileSystem fs;
    interruptAfterPages(fs);
    ASSERT_EQ(1u, readBE32(fs.contents(kDatabasePath)->data() + kHeaderInTransaction)) << c.what;
    ASSERT_TRUE(fs.exists(kJournal)) << c.what;
    c.spoil(fs);
    std::unique_ptr<DatabaseFile> db;
    EXPECT_EQ(c.expected, openDatabaseFile(fs, kDatabasePath, &db)) << c.what;
    if (c.expected == StorageError::kNone) {
      ASSERT_TRUE(db);
      EXPECT_TRUE(hundredRows == describe(*db)) << c.what;
      EXPECT_FALSE(fs.exists(kJournal)) << c.what;
      EXPECT_EQ(0u, readBE32(fs.contents(kDatabasePath)->data() + kHeaderInTransaction));
    }
  }
}

TEST(OpenAfterCrash, AWordSetWithNoPageWrittenIsCleared) {
  MemoryFileSystem fs;
  auto db = prepare(
      fs, [](DatabaseFile& d) { insertRange(d, 0, 100, 40); }, [](DatabaseFile&) {});
  const std::string state = describe(*db);
  db.reset();
  // As the header says while a transaction of another engine is open: the
  // next transaction's number and the word, no page of it written.
  std::vector<uint8_t>& file = *fs.contents(kDatabasePath);
  writeBE32(file.data() + kHeaderTransaction, readBE32(file.data() + kHeaderTransaction) + 1);
  writeBE32(file.data() + kHeaderInTransaction, 1);
  db = openDatabase(fs);
  ASSERT_TRUE(db);
  EXPECT_TRUE(state == describe(*db));
  EXPECT_EQ(0u, readBE32(fs.contents(kDatabasePath)->data() + kHeaderInTransaction));
  // A damaged journal beside it changes nothing.
  db.reset();
  fs.setContents(kJournal, std::vector<uint8_t>(500, 0x5A));
  writeBE32(fs.contents(kDatabasePath)->data() + kHeaderInTransaction, 1);
  db = openDatabase(fs);
  ASSERT_TRUE(db);
  EXPECT_TRUE(state == describe(*db));
  EXPECT_FALSE(fs.exists(kJournal));
}

// A journal left beside a file whose word is clear belongs to a commit that
// completed (or never began writing): it is ignored and removed.
TEST(OpenAfterCrash, ALeftoverJournalWithAClearWordIsIgnored) {
  MemoryFileSystem fs;
  interruptAfterPages(fs);
  const std::vector<uint8_t> journal = *fs.contents(kJournal);
  auto db = openDatabase(fs);  // undoes the interrupted commit
  ASSERT_TRUE(db);
  insertRange(*db, 100, 150, 40);
  ASSERT_STORED(db->commit());
  const std::string committed = describe(*db);
  db.reset();
  fs.setContents(kJournal, journal);  // a valid journal, of an older commit
  db = openDatabase(fs);
  ASSERT_TRUE(db);
  EXPECT_TRUE(committed == describe(*db));
  EXPECT_FALSE(fs.exists(kJournal));
}

}  // namespace
}  // namespace quil::db::test
