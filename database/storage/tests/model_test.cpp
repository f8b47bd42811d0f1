// Random sequences of operations (insert, delete, BLOB write and delete,
// commit, rollback, reopen, abandon) against a plain model of what the
// database should hold.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "storage_test_support.h"

namespace quil::db::test {
namespace {

// What the database should hold: rows by key and BLOBs by identifier.
struct Model {
  std::map<int32_t, std::string> rows;
  std::map<uint32_t, std::vector<uint8_t>> blobs;
};

// step applies one random operation to both the database and current_. commit and reopen copy
// current_ into committed_, while rollback and abandon copy committed_ back. verify compares the
// database with current_.
class RandomRun {
 public:
  explicit RandomRun(uint32_t seed) : random_(seed) {
    DatabaseOptions options;
    options.cachePages = 16;  // small, so that pages come and go
    options_ = options;
    db_ = createDatabase(fs_, options_);
    EXPECT_STORED(db_->createTree("t"));
    EXPECT_STORED(db_->commit());
  }

  void step() {
    // Weights out of 100: 45 insert, 20 remove, 10 storeBlob, 5 deleteBlob, 8 commit, 6 rollback,
    // 3 reopen, 3 abandon.
    const uint32_t pick = random_() % 100;
    if (pick < 45)
      insert();
    else if (pick < 65)
      remove();
    else if (pick < 75)
      storeBlob();
    else if (pick < 80)
      deleteBlob();
    else if (pick < 88)
      commit();
    else if (pick < 94)
      rollback();
    else if (pick < 97)
      reopen();
    else
      abandon();
  }

  void verify(const std::string& when) {
    std::vector<std::pair<int32_t, std::string>> expected(current_.rows.begin(),
                                                          current_.rows.end());
    // Both sides are in ascending key order: the std::map's order and the order a cursor reads.
    ASSERT_TRUE(expected == readRows(*db_, "t")) << when;
    for (const auto& blob : current_.blobs) {
      std::vector<uint8_t> loaded;
      ASSERT_STORED(db_->loadBlob(blob.first, &loaded)) << when;
      ASSERT_TRUE(blob.second == loaded) << when << ": BLOB " << blob.first;
    }
    ASSERT_EQ("", checkTree(*db_, "t", kKeyedByColumn0)) << when;
  }

  // One letter and number per operation, appended to failure messages so that a run can be
  // followed.
  std::string log;

 private:
  void insert() {
    const int32_t key = int32_t(random_() % 500);
    const std::string text(random_() % 300, char('a' + random_() % 26));
    std::unique_ptr<TreeCursor> cursor;
    ASSERT_STORED(db_->openTree("t", Key(), kKeyedByColumn0, &cursor));
    bool found, exact;
    ASSERT_STORED(cursor->seek(integerKey(key), &found, &exact));
    // The seek must find an exact match exactly when the model already has the key.
    ASSERT_EQ(current_.rows.count(key) != 0, exact) << log;
    log += "i" + std::to_string(key) + " ";
    // An existing key is left as it is; only new keys are inserted.
    if (exact) return;
    uint32_t id;
    ASSERT_STORED(db_->nextRecordIdentifier(&id));
    ASSERT_STORED(cursor->insertRecord(makeRow(id, key, text)));
    current_.rows[key] = text;
  }

  void remove() {
    if (current_.rows.empty()) return;
    auto it = current_.rows.begin();
    // Picks a uniformly random existing row, which must then be found exactly.
    std::advance(it, random_() % current_.rows.size());
    std::unique_ptr<TreeCursor> cursor;
    ASSERT_STORED(db_->openTree("t", Key(), kKeyedByColumn0, &cursor));
    bool found, exact;
    ASSERT_STORED(cursor->seek(integerKey(it->first), &found, &exact));
    ASSERT_TRUE(exact) << log;
    ASSERT_STORED(cursor->deleteCurrent());
    log += "d" + std::to_string(it->first) + " ";
    current_.rows.erase(it);
  }

  void storeBlob() {
    size_t size = random_() % 12000;
    // About one BLOB in ten is 100000 to 149999 bytes; the rest are under 12000.
    if (random_() % 10 == 0) size = 100000 + random_() % 50000;
    std::vector<uint8_t> bytes(size);
    for (auto& b : bytes) b = uint8_t(random_());
    uint32_t id;
    ASSERT_STORED(db_->storeBlob(bytes.data(), bytes.size(), &id));
    log += "b" + std::to_string(size) + " ";
    current_.blobs[id] = std::move(bytes);
  }

  void deleteBlob() {
    if (current_.blobs.empty()) return;
    auto it = current_.blobs.begin();
    std::advance(it, random_() % current_.blobs.size());
    ASSERT_STORED(db_->deleteBlob(it->first));
    log += "x" + std::to_string(it->first) + " ";
    current_.blobs.erase(it);
  }

  void commit() {
    ASSERT_STORED(db_->commit());
    log += "C ";
    committed_ = current_;
  }

  void rollback() {
    ASSERT_STORED(db_->rollback());
    log += "R ";
    current_ = committed_;
  }

  void reopen() {
    ASSERT_STORED(closeDatabaseFile(std::move(db_)));
    log += "O ";
    // Closing keeps the uncommitted changes, so the model counts them as committed.
    committed_ = current_;
    db_ = openDatabase(fs_, options_);
    ASSERT_TRUE(db_);
  }

  // The handle goes away without a commit, as when a program ends early.
  void abandon() {
    db_.reset();
    log += "A ";
    // Dropping the handle without closing loses the uncommitted work, so the model falls back to
    // the last commit.
    current_ = committed_;
    db_ = openDatabase(fs_, options_);
    ASSERT_TRUE(db_);
  }

  std::mt19937 random_;
  MemoryFileSystem fs_;
  DatabaseOptions options_;
  std::unique_ptr<DatabaseFile> db_;
  Model current_, committed_;
};

TEST(RandomOperations, AgreeWithTheModel) {
  for (uint32_t seed = 1; seed <= 6; ++seed) {
    RandomRun run(seed);
    for (int i = 0; i < 600; ++i) {
      run.step();
      // An ASSERT inside step only leaves step, so the test checks for a fatal failure and stops
      // here.
      if (::testing::Test::HasFatalFailure()) return;
      // Verifies every 50 steps, after steps 49, 99 and so on.
      if (i % 50 == 49) {
        run.verify("seed " + std::to_string(seed) + " step " + std::to_string(i) + ": " + run.log);
        if (::testing::Test::HasFatalFailure()) return;
      }
    }
  }
}

}  // namespace
}  // namespace quil::db::test
