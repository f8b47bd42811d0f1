// The database engine beside SQLite, on the same machine, in the same run:
// 100,000 keyed records inserted in one transaction (random key order, each
// checked for a duplicate key first, as the table layer does), 10,000 lookups,
// a scan of all records, 1,000 BLOBs of 50 KB written and read back, and
// 1,000 transactions of one record each, every commit flushed to disk.
// SQLite runs with 8192-byte pages, a rollback journal, full synchronous
// flushing and a page cache as large as the engine's.
//
//   storage_bench [--rounds N] [FOLDER]     (FOLDER: where the files go)
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "database/storage/database_file.h"
#include "database/storage/posix_file.h"
#include "database/storage/record_format.h"
#include "database/storage/tree_cursor.h"
#include "native_clock.h"

namespace {

using namespace quil::db;
using quil::readBE32;
using quil::writeBE32;
using quil::bench::seconds;

// Sizes of each workload; kCommits is split into blocks of 50 in main, so it should stay a
// multiple of 50.
constexpr int kRecords = 100000;
constexpr int kLookups = 10000;
constexpr int kBlobs = 1000;
constexpr size_t kBlobSize = 50 * 1024;
constexpr int kCommits = 1000;
constexpr uint32_t kCachePages = 1024;

// kWorkloads is the count of the entries before it and sizes the per-workload time vectors; kNames
// and kGoals are indexed by these values.
enum Workload { kInsert, kLookup, kScan, kBlobWrite, kBlobRead, kCommit, kWorkloads };
const char* const kNames[] = {"insert 100,000 records", "look up 10,000 keys",
                              "scan all records",       "write 1,000 BLOBs of 50 KB",
                              "read 1,000 BLOBs",       "1,000 one-record commits"};
// Entries of 0 show a ratio but never affect the result line.
const double kGoals[] = {2.0, 2.0, 2.0, 0, 0, 1.5};  // 0: no goal, the ratio is shown

using Times = std::vector<double>;  // seconds

[[noreturn]] void fail(const char* what, const char* why) {
  std::fprintf(stderr, "storage_bench: %s: %s\n", what, why);
  std::exit(1);
}

void check(StorageError e, const char* what) {
  if (e != StorageError::kNone) fail(what, storageErrorMessage(e));
}

std::string nameFor(int key) {
  char text[40];
  std::snprintf(text, sizeof text, "customer %08d of the bench", key);
  return text;
}

// Byte j is the low eight bits of j * 131 + i; for i = 1, j = 2: 263 gives 7.
std::vector<uint8_t> blobBytes(int i) {
  std::vector<uint8_t> bytes(kBlobSize);
  for (size_t j = 0; j < bytes.size(); ++j) bytes[j] = uint8_t(j * 131 + i);
  return bytes;
}

// Built once and shared by both engines each round. Lookup keys come from the same generator after
// the shuffle and lie in 0..kRecords-1, so every lookup finds a record; only 8 distinct BLOB
// contents exist and BLOB i uses blobs[i % 8].
struct Workloads {
  std::vector<int> insertOrder, lookupKeys;
  std::vector<std::vector<uint8_t>> blobs;
  Workloads() : insertOrder(kRecords) {
    std::iota(insertOrder.begin(), insertOrder.end(), 0);
    std::mt19937 random(2024);
    std::shuffle(insertOrder.begin(), insertOrder.end(), random);
    for (int i = 0; i < kLookups; ++i) lookupKeys.push_back(int(random() % kRecords));
    for (int i = 0; i < 8; ++i) blobs.push_back(blobBytes(i));
  }
};

// A leading byte 0x01, then the key big-endian with its top bit flipped, so that a byte-by-byte
// comparison orders keys as signed integers: -1 becomes 0x7FFFFFFF, 0 becomes 0x80000000.
Key keyOf(int key) {
  Key k(5);
  k[0] = 0x01;
  writeBE32(k.data() + 1, uint32_t(key) ^ 0x80000000u);
  return k;
}

// The engine: one cursor on a table keyed by column 0.
class Engine {
 public:
  // Creates the file and tree t, commits it, then opens the cursor that inserts and lookups share;
  // every step must succeed or the run ends.
  Engine(const std::string& path, const Workloads& w, double* checksum)
      : w_(w), checksum_(checksum) {
    DatabaseOptions options;
    options.cachePages = kCachePages;
    check(createDatabaseFile(fs_, path, &db_, options), "create");
    check(db_->createTree("t"), "create tree");
    check(db_->commit(), "commit");
    check(db_->openTree("t", Key(), {0}, &cursor_), "open tree");
  }
  // The cursor is released before the file is closed.
  ~Engine() {
    cursor_.reset();
    check(closeDatabaseFile(std::move(db_)), "close");
  }

  void insertAll() {
    for (int key : w_.insertOrder) insert(key);
    check(db_->commit(), "commit");
  }
  // Each key must be found exactly; the record's columns go into the checksum as Sqlite::read adds
  // them.
  void lookUp() {
    for (int key : w_.lookupKeys) {
      bool found, exact;
      check(cursor_->seek(keyOf(key), &found, &exact), "seek");
      if (!exact) fail("lookup", "key not found");
      read(cursor_->currentRecord());
    }
  }
  // A second cursor walks the tree from its start; it must see exactly kRecords records, so
  // insertAll must have run first.
  void scan() {
    std::unique_ptr<TreeCursor> scan;
    check(db_->openTree("t", Key(), {0}, &scan), "open tree");
    int seen = 0;
    for (bool found; scan->next(&found) == StorageError::kNone && found; ++seen)
      read(scan->currentRecord());
    if (seen != kRecords) fail("scan", "wrong record count");
  }
  // Keeps each BLOB's identifier in ids_ for readBlobs, which must come after this; one commit
  // covers all 1,000 BLOBs.
  void writeBlobs() {
    ids_.resize(kBlobs);
    for (int i = 0; i < kBlobs; ++i) {
      const std::vector<uint8_t>& bytes = w_.blobs[i % w_.blobs.size()];
      check(db_->storeBlob(bytes.data(), bytes.size(), &ids_[i]), "store BLOB");
    }
    check(db_->commit(), "commit");
  }
  // Adds each BLOB's size and its byte at i % size, the same byte Sqlite::readBlobs reads with its
  // 1-based index.
  void readBlobs() {
    for (int i = 0; i < kBlobs; ++i) {
      check(db_->loadBlob(ids_[i], &loaded_), "load BLOB");
      *checksum_ += loaded_.size() + loaded_[i % loaded_.size()];
    }
  }
  // One record and one commit; main gives each call a key not used before in that file.
  void commitOne(int key) {
    insert(key);
    check(db_->commit(), "commit");
  }

 private:
  // As the table layer inserts: a seek for an equal key first.
  void insert(int key) {
    // A duplicate key ends the run rather than overwriting.
    bool found, exact;
    check(cursor_->seek(keyOf(key), &found, &exact), "seek");
    if (exact) fail("insert", "duplicate key");
    uint32_t id;
    check(db_->nextRecordIdentifier(&id), "identifier");
    // Columns 0 to 2 hold the key, its name and key * 1.25, the same values SQLite's statement
    // binds.
    RecordBuilder row(id);
    row.addInteger(0, key);
    const std::string name = nameFor(key);
    row.addText(1, name.data(), uint32_t(name.size()));
    row.addDouble(2, key * 1.25);
    check(cursor_->insertRecord(row.finish(db_->currentTransaction())), "insert");
  }
  // Adds key + name length + 1 when the value is positive; key 4 gives 4 + 30 + 1 = 35, as
  // Sqlite::read does from its columns.
  void read(const uint8_t* record) {
    ColumnValue key, name, value;
    const uint32_t length = recordLength(record);
    if (!readColumn(record, length, 0, &key) || !readColumn(record, length, 1, &name) ||
        !readColumn(record, length, 2, &value))
      fail("read", "bad record");
    // Column 2 holds the double's 8 bytes big-endian; they are joined into one 64-bit word and
    // copied into a double.
    uint64_t bits = (uint64_t(readBE32(value.data)) << 32) | readBE32(value.data + 4);
    double number;
    std::memcpy(&number, &bits, 8);
    *checksum_ += double(int32_t(readBE32(key.data))) + name.length + (number > 0);
  }

  const Workloads& w_;
  double* checksum_;
  PosixFileSystem fs_;
  std::unique_ptr<DatabaseFile> db_;
  std::unique_ptr<TreeCursor> cursor_;
  std::vector<uint32_t> ids_;
  std::vector<uint8_t> loaded_;
};

void exec(sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK)
    fail(sql, error ? error : "failed");
}

// A statement that fails to prepare ends the run, so every statement kept in Sqlite is valid.
sqlite3_stmt* prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
    fail(sql, sqlite3_errmsg(db));
  return statement;
}

class Sqlite {
 public:
  // Unlike Engine, this does not remove an old file; runWorkloads and main unlink the path first.
  // The tables match the engine's columns, and b's id is assigned by SQLite from 1 upward in a new
  // table.
  Sqlite(const std::string& path, const Workloads& w, double* checksum)
      : w_(w), checksum_(checksum) {
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) fail("sqlite3_open", sqlite3_errmsg(db_));
    exec(db_, "PRAGMA page_size=8192; PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;");
    exec(db_, ("PRAGMA cache_size=" + std::to_string(kCachePages) + ";").c_str());
    exec(db_,
         "CREATE TABLE t(k INTEGER PRIMARY KEY, name TEXT, value REAL);"
         "CREATE TABLE b(id INTEGER PRIMARY KEY, data BLOB);");
    insert_ = prepare(db_, "INSERT INTO t VALUES(?, ?, ?)");
    lookup_ = prepare(db_, "SELECT k, name, value FROM t WHERE k = ?");
    scan_ = prepare(db_, "SELECT k, name, value FROM t");
    storeBlob_ = prepare(db_, "INSERT INTO b(data) VALUES(?)");
    loadBlob_ = prepare(db_, "SELECT data FROM b WHERE id = ?");
  }
  ~Sqlite() {
    for (sqlite3_stmt* s : {insert_, lookup_, scan_, storeBlob_, loadBlob_}) sqlite3_finalize(s);
    sqlite3_close(db_);
  }

  void insertAll() {
    exec(db_, "BEGIN");
    for (int key : w_.insertOrder) insert(key);
    exec(db_, "COMMIT");
  }
  // Each step must return a row; the reset clears the statement so the next key can be bound and
  // stepped.
  void lookUp() {
    for (int key : w_.lookupKeys) {
      sqlite3_bind_int(lookup_, 1, key);
      if (sqlite3_step(lookup_) != SQLITE_ROW) fail("lookup", "key not found");
      read(lookup_);
      sqlite3_reset(lookup_);
    }
  }
  void scan() {
    int seen = 0;
    while (sqlite3_step(scan_) == SQLITE_ROW) {
      read(scan_);
      ++seen;
    }
    sqlite3_reset(scan_);
    if (seen != kRecords) fail("scan", "wrong record count");
  }
  // SQLITE_STATIC is enough because the bytes live in Workloads until after the step.
  void writeBlobs() {
    exec(db_, "BEGIN");
    for (int i = 0; i < kBlobs; ++i) {
      const std::vector<uint8_t>& bytes = w_.blobs[i % w_.blobs.size()];
      sqlite3_bind_blob(storeBlob_, 1, bytes.data(), int(bytes.size()), SQLITE_STATIC);
      done(storeBlob_);
    }
    exec(db_, "COMMIT");
  }
  // Reads ids 1 to kBlobs, which writeBlobs produced in a new table b.
  void readBlobs() {
    for (int i = 1; i <= kBlobs; ++i) {
      sqlite3_bind_int(loadBlob_, 1, i);
      if (sqlite3_step(loadBlob_) != SQLITE_ROW) fail("load BLOB", "missing");
      const auto* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(loadBlob_, 0));
      loaded_.assign(bytes, bytes + sqlite3_column_bytes(loadBlob_, 0));
      sqlite3_reset(loadBlob_);
      *checksum_ += loaded_.size() + loaded_[(i - 1) % loaded_.size()];
    }
  }
  void commitOne(int key) {
    exec(db_, "BEGIN");
    insert(key);
    exec(db_, "COMMIT");
  }

 private:
  // Expects a statement that returns no rows, then resets it for reuse.
  void done(sqlite3_stmt* statement) {
    if (sqlite3_step(statement) != SQLITE_DONE) fail("step", sqlite3_errmsg(db_));
    sqlite3_reset(statement);
  }
  void insert(int key) {
    const std::string name = nameFor(key);
    sqlite3_bind_int(insert_, 1, key);
    // SQLITE_TRANSIENT makes SQLite copy the name, which is a local string.
    sqlite3_bind_text(insert_, 2, name.data(), int(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_double(insert_, 3, key * 1.25);
    done(insert_);
  }
  void read(sqlite3_stmt* s) {
    *checksum_ += double(sqlite3_column_int(s, 0)) + sqlite3_column_bytes(s, 1) +
                  (sqlite3_column_double(s, 2) > 0);
  }

  const Workloads& w_;
  double* checksum_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt *insert_, *lookup_, *scan_, *storeBlob_, *loadBlob_;
  std::vector<uint8_t> loaded_;
};

// Runs the workloads on one engine's fresh file, adding each one's seconds.
template <typename Db>
void runWorkloads(const std::string& path, const Workloads& w, double* checksum,
                  std::vector<Times>* times) {
  // Each round starts from an empty file; the one-record commits are not run here but in main.
  unlink(path.c_str());
  Db db(path, w, checksum);
  auto timed = [&](Workload k, auto&& work) {
    const double start = seconds();
    work();
    (*times)[k].push_back(seconds() - start);
  };
  timed(kInsert, [&] { db.insertAll(); });
  timed(kLookup, [&] { db.lookUp(); });
  timed(kScan, [&] { db.scan(); });
  timed(kBlobWrite, [&] { db.writeBlobs(); });
  timed(kBlobRead, [&] { db.readBlobs(); });
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 5;
  std::string folder;
  // "--rounds N" sets the rounds (at least 1); any other argument is taken as the folder, the last
  // one winning.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc)
      rounds = std::max(1, std::atoi(argv[++i]));
    else
      folder = argv[i];
  }
  const bool ownFolder = folder.empty();
  if (ownFolder) {
    const char* tmp = std::getenv("TMPDIR");
    // TMPDIR is used when set and not empty, otherwise /tmp.
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/quil-storage-bench-XXXXXX";
    if (!mkdtemp(&pattern[0])) fail("mkdtemp", "cannot make a folder");
    folder = pattern;
  }
  const std::string ours = folder + "/engine.db", theirs = folder + "/sqlite.db";
  std::printf("database engine beside SQLite %s, %d rounds (medians), files in %s\n",
              sqlite3_libversion(), rounds, folder.c_str());

  const Workloads w;
  std::vector<Times> engine(kWorkloads), peer(kWorkloads);
  double checksumOurs = 0, checksumTheirs = 0;
  for (int round = 0; round < rounds; ++round) {
    // Who goes first alternates, so that neither always meets a warm disk.
    if (round % 2 == 0) {
      runWorkloads<Engine>(ours, w, &checksumOurs, &engine);
      runWorkloads<Sqlite>(theirs, w, &checksumTheirs, &peer);
    } else {
      runWorkloads<Sqlite>(theirs, w, &checksumTheirs, &peer);
      runWorkloads<Engine>(ours, w, &checksumOurs, &engine);
    }
  }
  // Commits depend on the disk's flushes, which come and go with whatever
  // else the machine does: both files take turns in blocks of 50 commits,
  // and a workload's time is its median block times the block count.
  {
    // A fresh pair of files; with 5 rounds this runs 100 blocks, keys 0 to 4999, each key used
    // once per file.
    unlink(ours.c_str());
    unlink(theirs.c_str());
    Engine a(ours, w, &checksumOurs);
    Sqlite b(theirs, w, &checksumTheirs);
    constexpr int kBlock = 50;
    for (int block = 0; block < kCommits / kBlock * rounds; ++block) {
      double start = seconds();
      for (int i = 0; i < kBlock; ++i) a.commitOne(block * kBlock + i);
      // A block's time times 20 stands for 1,000 commits, so its median is comparable to the other
      // workloads' totals.
      engine[kCommit].push_back((seconds() - start) * (kCommits / kBlock));
      start = seconds();
      for (int i = 0; i < kBlock; ++i) b.commitOne(block * kBlock + i);
      peer[kCommit].push_back((seconds() - start) * (kCommits / kBlock));
    }
  }
  unlink(ours.c_str());
  unlink(theirs.c_str());
  if (ownFolder) rmdir(folder.c_str());
  // Both sides added the same quantities from the same data, so any difference in the sums ends
  // the run.
  if (checksumOurs != checksumTheirs) fail("checksums", "the two engines read different data");

  std::printf("%-28s %12s %12s %8s %6s\n", "workload", "engine ms", "SQLite ms", "ratio", "goal");
  bool met = true;
  for (int k = 0; k < kWorkloads; ++k) {
    const double a = quil::bench::median(engine[k]) * 1000, b = quil::bench::median(peer[k]) * 1000;
    const double ratio = a / b;
    char goal[16] = "-";
    // Workloads without a goal show "-" and never change met.
    if (kGoals[k] > 0) {
      std::snprintf(goal, sizeof goal, "%.1fx", kGoals[k]);
      met = met && ratio <= kGoals[k];
    }
    std::printf("%-28s %12.1f %12.1f %7.2fx %6s%s\n", kNames[k], a, b, ratio, goal,
                kGoals[k] > 0 && ratio > kGoals[k] ? "  (missed)" : "");
  }
  std::printf("%s\n", met ? "all goals met" : "some goals missed");
  // The exit status is 0 whether or not the goals were met; only the printed line tells.
  return 0;
}
