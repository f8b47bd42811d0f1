// libFuzzer target: arbitrary bytes as a database file (and, when the input
// says so, a journal beside it). Opening must refuse or succeed, and whatever
// is then done with the file must report errors, never crash, hang or read
// outside its memory; what is read without an error must be consistent
// (exercise_database.h): an inconsistency stops the fuzzer.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "database/storage/journal.h"
#include "database/storage/memory_file.h"
#include "exercise_database.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quil::db;
  MemoryFileSystem fs;
  // An input ending in a page-aligned tail after the marker "JRNL" carries a
  // journal: everything after the marker.
  size_t databaseSize = size;
  for (size_t at = kFileHeaderSize; at + 4 <= size; at += kPageSize) {
    if (data[at] == 'J' && data[at + 1] == 'R' && data[at + 2] == 'N' && data[at + 3] == 'L') {
      databaseSize = at;
      fs.setContents(journalPathFor("fuzz.db"), std::vector<uint8_t>(data + at + 4, data + size));
      break;
    }
  }
  fs.setContents("fuzz.db", std::vector<uint8_t>(data, data + databaseSize));
  DatabaseOptions options;
  options.cachePages = 8;
  options.transactionPageLimit = 256;
  std::unique_ptr<DatabaseFile> db;
  if (openDatabaseFile(fs, "fuzz.db", &db, options) != StorageError::kNone) return 0;
  const ExerciseReport report = exerciseDatabase(*db);
  if (report.inconsistencies > 0) {
    std::fprintf(stderr, "read without an error yet inconsistent: %s\n",
                 report.inconsistency.c_str());
    std::abort();
  }
  closeDatabaseFile(std::move(db));
  return 0;
}
