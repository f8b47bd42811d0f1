// Files through POSIX calls, for the engine's native programs (benchmarks,
// tools). Flushing is fdatasync; the first flush of a file this object
// created also syncs its folder, so that the new name itself survives a crash.
#pragma once
#include "storage_file.h"

namespace quil::db {

class PosixFileSystem : public StorageFileSystem {
 public:
  std::unique_ptr<StorageFile> open(const std::string& path, OpenMode mode) override;
  bool exists(const std::string& path) override;
  bool remove(const std::string& path) override;
  bool rename(const std::string& from, const std::string& to) override;
};

}  // namespace quil::db
