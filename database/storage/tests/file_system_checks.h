// What every file system of the engine must do, checked the same way for
// each: files in memory, POSIX files, Win32 files.
#pragma once
#include <string>

#include "database/storage/storage_file.h"

namespace quil::db::test {

// Runs the checks with files named in `folder` (which ends with a separator
// or is empty), reporting through GoogleTest.
void checkFileSystem(StorageFileSystem& fs, const std::string& folder);

}  // namespace quil::db::test
