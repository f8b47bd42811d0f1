// Works a database over every path a damaged file could upset: opening every
// tree, scanning it and reading every column of every record, following BLOB
// references, seeking, inserting (with splits), committing and rolling back.
// Used by the fuzzer over file bytes and by the tests of damaged files.
#pragma once
#include <cstdint>

#include "database/storage/database_file.h"

namespace quil::db {

struct ExerciseReport {
  uint32_t failures = 0;  // operations that reported an error
  uint32_t records = 0;   // records read
};

ExerciseReport exerciseDatabase(DatabaseFile& db);

}  // namespace quil::db
