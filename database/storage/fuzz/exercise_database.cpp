/*
 * Runs a fixed sequence of reads and writes over an open database and reports how many operations
 * failed and whether anything read without an error contradicts itself or the integrity check.
 * `run` lists the trees, learns their key columns, runs the integrity check, and only then scans
 * every tree, stores and loads a BLOB, inserts into every tree, commits, changes the first tree
 * again, rolls that back and scans it once more. The `sound` flag set by the check decides whether
 * a failed scan or seek counts as an inconsistency or only as a failure. Because of this, the
 * check must run before any scan.
 */
#include "exercise_database.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "database/storage/integrity_check.h"
#include "database/storage/record_format.h"
#include "database/storage/system_tables.h"
#include "database/storage/tree_cursor.h"

namespace quil::db {
namespace {

// The limits keep one run short on a large or looping file: at most 16 trees, 20000 records per
// scan and 8 BLOB loads.
constexpr uint32_t kMaxTrees = 16;
constexpr uint32_t kMaxRecordsPerTree = 20000;
constexpr uint32_t kMaxBlobs = 8;
// With `met % kSeekEvery == 0`, the records met 0th, 8th, 16th and so on are sought again.
constexpr uint32_t kSeekEvery = 8;  // scanned records sought again

struct Exerciser {
  explicit Exerciser(DatabaseFile& database) : db(database) {}

  DatabaseFile& db;
  ExerciseReport report;
  uint32_t blobsLoaded = 0;
  TreeKeyColumns keyColumns;  // every listed tree's
  IntegrityReport integrity;
  bool sound = false;  // the integrity check found no problem

  bool ok(StorageError e) {
    if (e != StorageError::kNone) ++report.failures;
    return e == StorageError::kNone;
  }

  void inconsistent(const std::string& what) {
    // The post-increment keeps only the first message: the first call sees 0 and stores its text,
    // and later calls only add to the count.
    if (report.inconsistencies++ == 0) report.inconsistency = what;
  }

  // An operation that must succeed on a file the integrity check found sound.
  bool mustWork(StorageError e, const std::string& what) {
    // On a file the check did not find sound, a failure is only counted by `ok`.
    if (e != StorageError::kNone && sound)
      inconsistent(what + " failed (" + storageErrorMessage(e) +
                   ") on a file the integrity check found sound");
    return ok(e);
  }

  void loadBlob(uint32_t id) {
    // The counter grows on every call, so the ninth and later calls return at once. The limit is
    // shared between "sys$blob" rows and long column references.
    if (blobsLoaded++ >= kMaxBlobs) return;
    std::vector<uint8_t> bytes;
    ok(db.loadBlob(id, &bytes));
  }

  const TreeIntegrity* checked(const std::string& name) const {
    for (const TreeIntegrity& tree : integrity.trees)
      if (tree.name == name) return &tree;
    return nullptr;
  }

  void scan(const std::string& name, bool afterChanges) {
    const std::vector<uint8_t>& columns = keyColumns[name];
    // With unique keys, two equal neighbouring keys are out of order; otherwise only a falling key
    // is.
    const bool unique = KeyRule{kTableLeaf, columns}.keysUnique();
    // After changes the integrity counts no longer describe the tree, so the last scan is not held
    // to them.
    const bool expectSound = sound && !afterChanges;
    std::unique_ptr<TreeCursor> cursor, seeker;
    // A second cursor does the seeks so that the scanning cursor keeps its place.
    if (!ok(db.openTree(name, Key(), columns, &cursor)) ||
        !ok(db.openTree(name, Key(), columns, &seeker)))
      return;
    // A (page, offset) pair met a second time means the scan returned one stored record twice.
    std::set<std::pair<uint32_t, uint32_t>> places;
    Key previous, key;
    uint32_t met = 0;
    for (; met < kMaxRecordsPerTree; ++met) {
      bool found;
      const StorageError e = cursor->next(&found);
      if (expectSound && e != StorageError::kNone)
        inconsistent("a scan of \"" + name + "\" failed on a sound file");
      if (!ok(e) || !found) break;
      uint32_t length, page, offset;
      const uint8_t* record = cursor->currentRecord(&length);
      if (!record || !cursor->currentPlace(&page, &offset)) break;
      ++report.records;
      if (!places.insert({page, offset}).second)
        inconsistent("a scan of \"" + name + "\" met a record twice");
      if (!ok(cursor->currentKey(&key))) break;
      if (met > 0) {
        const int order = compareKeys(previous.data(), previous.size(), key.data(), key.size());
        if (unique ? order >= 0 : order > 0)
          inconsistent("a scan of \"" + name + "\" met keys out of order");
      }
      if (met % kSeekEvery == 0) {
        bool atKey, exact;
        // The seek must land exactly on the key the scan just met; a seek that fails on an unsound
        // file is only counted.
        if (mustWork(seeker->seek(key, &atKey, &exact), "a seek in \"" + name + "\"") && !exact)
          inconsistent("a seek in \"" + name + "\" missed a key its scan met");
      }
      // After the swap, `previous` holds this record's key and `key` holds stale bytes that the
      // next `currentKey` overwrites.
      previous.swap(key);
      if (name == kSysBlob) loadBlob(readBE32(record + kLeafIdentifier));
      // Columns 0 to 7 are read. The first column that cannot be read counts as one failure, and
      // the rest of that record is skipped.
      for (int column = 0; column < 8; ++column) {
        ColumnValue value;
        if (!readColumn(record, length, uint8_t(column), &value)) {
          ++report.failures;
          break;
        }
        if (value.type == kLongTextValue || value.type == kLongBinaryValue)
          loadBlob(readBE32(value.data));
      }
    }
    const TreeIntegrity* tree = checked(name);
    // The count is compared only when the scan ran to its end rather than to the limit, and the
    // check produced an entry for this tree.
    if (expectSound && tree && met < kMaxRecordsPerTree && met != tree->liveRecords)
      inconsistent("a scan of \"" + name + "\" met " + std::to_string(met) +
                   " records; the integrity check counted " + std::to_string(tree->liveRecords));
  }

  void change(const std::string& name) {
    std::unique_ptr<TreeCursor> cursor;
    if (!ok(db.openTree(name, Key(), keyColumns[name], &cursor))) return;
    // Each pass inserts one row. For example, i = 3 puts 3 * 7919 % 101 = 22 in column 0, and i =
    // 8 makes a text of 8 * 97 % 700 = 76 characters.
    for (int32_t i = 0; i < 40; ++i) {
      uint32_t id;
      if (!ok(db.nextRecordIdentifier(&id))) return;
      RecordBuilder row(id);
      row.addInteger(0, i * 7919 % 101);
      const std::string text(size_t(i) * 97 % 700, 'q');
      row.addText(1, text.data(), uint32_t(text.size()));
      if (!ok(cursor->insertRecord(row.finish(db.currentTransaction())))) return;
      bool found, exact;
      // The sought key carries i in its last byte. When it is found and i is a multiple of 3, the
      // record under the cursor is deleted.
      ok(cursor->seek(Key{0x01, 0x80, 0, 0, uint8_t(i)}, &found, &exact));
      if (found && i % 3 == 0) ok(cursor->deleteCurrent());
    }
  }

  void run() {
    std::vector<std::string> names;
    if (!ok(db.listTrees(&names))) return;
    if (names.size() > kMaxTrees) names.resize(kMaxTrees);
    // Trees the system tables do not describe are taken as keyed by column
    // 0, as the tests and the seed corpus make them.
    ok(readTreeKeyColumns(db, &keyColumns));
    // `emplace` leaves key columns read from the system tables in place and gives column 0 only to
    // trees they do not describe.
    for (const std::string& name : names) keyColumns.emplace(name, std::vector<uint8_t>{0});
    IntegrityOptions options;
    options.keyColumns = keyColumns;
    // The file is sound only if the check itself succeeded and reported no problem.
    sound = ok(checkIntegrity(db, &integrity, options)) && integrity.sound();

    for (const std::string& name : names) scan(name, false);
    std::vector<uint8_t> bytes(9000, 0x42);
    uint32_t blob;
    if (ok(db.storeBlob(bytes.data(), bytes.size(), &blob))) loadBlob(blob);
    for (const std::string& name : names) change(name);
    // The first round of changes is committed. The second change to the first tree is then rolled
    // back, and the final scan reads the tree as the rollback left it.
    ok(db.commit());
    if (!names.empty()) change(names.front());
    ok(db.rollback());
    if (!names.empty()) scan(names.front(), true);
  }
};

}  // namespace

ExerciseReport exerciseDatabase(DatabaseFile& db) {
  Exerciser exerciser(db);
  exerciser.run();
  return exerciser.report;
}

}  // namespace quil::db
