// Writes the fuzzer's seed corpus: small database files of the shapes the
// engine makes (a new file; a table with a two-level tree, BLOB pieces and a
// directory; a commit cut short with its journal).
//
//   make_seed_corpus FOLDER
#include <cstdio>
#include <string>
#include <vector>

#include "database/storage/journal.h"
#include "database/storage/memory_file.h"
#include "database/storage/record_format.h"
#include "database/storage/tree_cursor.h"

using namespace quil::db;

namespace {

// Reports whether the step succeeded, naming the step on stderr when it did not.
bool check(StorageError e, const char* what) {
  if (e != StorageError::kNone)
    std::fprintf(stderr, "make_seed_corpus: %s: %s\n", what, storageErrorMessage(e));
  return e == StorageError::kNone;
}

bool save(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // `fclose` is checked as well, so a write that fails only when flushed still makes `save` fail.
  return std::fclose(f) == 0 && ok;
}

// Inserts rows with keys `from` to `to - 1` into a tree keyed by column 0, each with five columns.
// For example, key 27 gets a text of `textLength` copies of 'b', 13.5 as its double, day 1 + 27 %
// 28 = 28 in its date, and true.
bool addRows(DatabaseFile& db, const char* tree, int from, int to, size_t textLength) {
  std::unique_ptr<TreeCursor> cursor;
  if (!check(db.openTree(tree, Key(), {0}, &cursor), "open tree")) return false;
  for (int key = from; key < to; ++key) {
    uint32_t id;
    if (!check(db.nextRecordIdentifier(&id), "identifier")) return false;
    RecordBuilder row(id);
    row.addInteger(0, key);
    const std::string text(textLength, char('a' + key % 26));
    row.addText(1, text.data(), uint32_t(text.size()));
    row.addDouble(2, key * 0.5);
    row.addDate(3, 2001, 2, uint16_t(1 + key % 28));
    row.addBoolean(4, key % 2);
    if (!check(cursor->insertRecord(row.finish(db.currentTransaction())), "insert")) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_seed_corpus FOLDER\n");
    return 2;
  }
  const std::string folder = std::string(argv[1]) + "/";
  MemoryFileSystem fs;
  std::unique_ptr<DatabaseFile> db;

  // The first seed is a newly created file, closed without changes.
  if (!check(createDatabaseFile(fs, "new.db", &db), "create") ||
      !check(closeDatabaseFile(std::move(db)), "close"))
    return 1;

  if (!check(createDatabaseFile(fs, "rows.db", &db), "create") ||
      !check(db->createTree("t"), "tree") || !addRows(*db, "t", 0, 160, 40))
    return 1;
  std::vector<uint8_t> blob(9000);
  // The 9000 bytes hold i % 256 at position i.
  for (size_t i = 0; i < blob.size(); ++i) blob[i] = uint8_t(i);
  uint32_t blobId;
  if (!check(db->storeBlob(blob.data(), blob.size(), &blobId), "blob")) return 1;
  {
    std::unique_ptr<TreeCursor> cursor;
    uint32_t id;
    if (!check(db->openTree("t", Key(), {0}, &cursor), "open") ||
        !check(db->nextRecordIdentifier(&id), "id"))
      return 1;
    RecordBuilder row(id);
    row.addInteger(0, 1000);
    row.addBlobReference(1, kLongBinaryValue, blobId);
    // A row with key 1000 refers to the stored BLOB through column 1.
    if (!check(cursor->insertRecord(row.finish(1)), "blob row")) return 1;
  }
  if (!check(closeDatabaseFile(std::move(db)), "close")) return 1;

  // A commit stopped after its pages: the file says so and the journal is
  // appended after the marker the fuzzer looks for.
  if (!check(createDatabaseFile(fs, "cut.db", &db), "create") ||
      !check(db->createTree("t"), "tree") || !addRows(*db, "t", 0, 60, 30) ||
      !check(closeDatabaseFile(std::move(db)), "close") ||
      !check(openDatabaseFile(fs, "cut.db", &db), "open") || !addRows(*db, "t", 60, 120, 30))
    return 1;
  // With the counters reset, a crash fault set at count 4 stops the commit partway. Its result is
  // ignored, and the database is dropped without `closeDatabaseFile`.
  fs.resetCounters();
  fs.setFault(MemoryFileSystem::Fault::kCrash, 4);
  db->commit();
  db.reset();
  fs.restart(false);
  // The file and journal are read as the restarted file system left them; without a journal the
  // program fails.
  std::vector<uint8_t> cut = *fs.contents("cut.db");
  const std::vector<uint8_t>* journal = fs.contents(journalPathFor("cut.db"));
  if (!journal) return 1;
  // The fuzzer looks for the marker only at `kFileHeaderSize` plus a whole number of pages, so the
  // journal is found only when the file's length has that form.
  cut.insert(cut.end(), {'J', 'R', 'N', 'L'});
  cut.insert(cut.end(), journal->begin(), journal->end());

  for (const char* name : {"new.db", "rows.db"})
    if (!save(folder + name, *fs.contents(name))) return 1;
  return save(folder + "cut.db", cut) ? 0 : 1;
}
