// Files through the Win32 handle calls: the engine's files in the run-time.
// Paths are in the system ANSI code page.
#pragma once
#include "storage_file.h"

namespace quil::db {

class Win32FileSystem : public StorageFileSystem {
 public:
  std::unique_ptr<StorageFile> open(const std::string& path, OpenMode mode) override;
  bool exists(const std::string& path) override;
  bool remove(const std::string& path) override;
  bool rename(const std::string& from, const std::string& to) override;
};

}  // namespace quil::db
