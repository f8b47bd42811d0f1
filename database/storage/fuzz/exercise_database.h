// Works a database over every path a damaged file could upset: opening every
// tree, scanning it and reading every column of every record, seeking what a
// scan met, following BLOB references, inserting (with splits), committing
// and rolling back. Used by the fuzzer over file bytes and by the tests of
// damaged files.
//
// Besides counting failures it watches that whatever is read without an
// error is consistent: a scan's keys in order under the tree's key columns
// (strictly where keys are unique), no stored record met twice in a scan,
// every scanned key found again by a seek; and, when the integrity check
// finds the file sound, every scan and BLOB read succeeds and a scan meets
// as many live records as the check counted.
#pragma once
#include <cstdint>
#include <string>

#include "database/storage/database_file.h"

namespace quil::db {

struct ExerciseReport {
  uint32_t failures = 0;  // operations that reported an error
  uint32_t records = 0;   // records read
  uint32_t inconsistencies =
      0;                      // reads that reported success but contradict the file or each other
  std::string inconsistency;  // the first of them
};

ExerciseReport exerciseDatabase(DatabaseFile& db);

}  // namespace quil::db
