#include "exercise_database.h"

#include <string>
#include <vector>

#include "database/storage/record_format.h"
#include "database/storage/tree_cursor.h"

namespace quil::db {
namespace {

constexpr uint32_t kMaxTrees = 16;
constexpr uint32_t kMaxRecordsPerTree = 20000;
constexpr uint32_t kMaxBlobs = 8;

struct Exerciser {
  DatabaseFile& db;
  ExerciseReport report;
  uint32_t blobsLoaded = 0;

  bool ok(StorageError e) {
    if (e != StorageError::kNone) ++report.failures;
    return e == StorageError::kNone;
  }

  void loadBlob(uint32_t id) {
    if (blobsLoaded++ >= kMaxBlobs) return;
    std::vector<uint8_t> bytes;
    ok(db.loadBlob(id, &bytes));
  }

  void scan(const std::string& name, const std::vector<uint8_t>& keyColumns) {
    std::unique_ptr<TreeCursor> cursor;
    if (!ok(db.openTree(name, Key(), keyColumns, &cursor))) return;
    for (uint32_t n = 0; n < kMaxRecordsPerTree; ++n) {
      bool found;
      if (!ok(cursor->next(&found)) || !found) return;
      uint32_t length;
      const uint8_t* record = cursor->currentRecord(&length);
      if (!record) return;
      ++report.records;
      Key key;
      ok(cursor->currentKey(&key));
      if (name == kSysBlob) loadBlob(readBE32(record + kLeafIdentifier));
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
  }

  void change(const std::string& name) {
    std::unique_ptr<TreeCursor> cursor;
    if (!ok(db.openTree(name, Key(), {0}, &cursor))) return;
    for (int32_t i = 0; i < 40; ++i) {
      uint32_t id;
      if (!ok(db.nextRecordIdentifier(&id))) return;
      RecordBuilder row(id);
      row.addInteger(0, i * 7919 % 101);
      const std::string text(size_t(i) * 97 % 700, 'q');
      row.addText(1, text.data(), uint32_t(text.size()));
      if (!ok(cursor->insertRecord(row.finish(db.currentTransaction())))) return;
      bool found, exact;
      ok(cursor->seek(Key{0x01, 0x80, 0, 0, uint8_t(i)}, &found, &exact));
      if (found && i % 3 == 0) ok(cursor->deleteCurrent());
    }
  }

  void run() {
    std::vector<std::string> names;
    if (!ok(db.listTrees(&names))) return;
    if (names.size() > kMaxTrees) names.resize(kMaxTrees);
    for (const std::string& name : names) {
      scan(name, {});
      scan(name, {0});
    }
    std::vector<uint8_t> bytes(9000, 0x42);
    uint32_t blob;
    if (ok(db.storeBlob(bytes.data(), bytes.size(), &blob))) loadBlob(blob);
    for (const std::string& name : names) change(name);
    ok(db.commit());
    if (!names.empty()) change(names.front());
    ok(db.rollback());
    if (!names.empty()) scan(names.front(), {0});
  }
};

}  // namespace

ExerciseReport exerciseDatabase(DatabaseFile& db) {
  Exerciser exerciser{db, {}};
  exerciser.run();
  return exerciser.report;
}

}  // namespace quil::db
