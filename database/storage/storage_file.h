// The engine's view of files: a handful of positioned operations on one open
// file, and a file system that opens, deletes and renames files by path.
// Implementations: Win32 (win32_file.h), POSIX for native programs
// (posix_file.h) and an in-memory one for tests (memory_file.h).
//
// Offsets and lengths are 32-bit: database files stay below 2^31 - 1 bytes.
// Every operation returns false on failure.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace quil::db {

class StorageFile {
 public:
  virtual ~StorageFile() = default;
  // Reads exactly `size` bytes at `offset`; a short read is a failure.
  virtual bool readAt(uint32_t offset, void* data, uint32_t size) = 0;
  // Writes `size` bytes at `offset`, extending the file when it ends earlier.
  virtual bool writeAt(uint32_t offset, const void* data, uint32_t size) = 0;
  // The file's whole length, 64-bit so that an oversized file is seen as such.
  virtual bool length(uint64_t* out) = 0;
  virtual bool setLength(uint32_t length) = 0;
  // Makes everything written so far durable.
  virtual bool flush() = 0;
};

enum class OpenMode {
  kCreate,     // create, replacing any file at the path; read and write
  kReadWrite,  // an existing file
  kReadOnly,   // an existing file
};

class StorageFileSystem {
 public:
  virtual ~StorageFileSystem() = default;
  // Opens `path`; null on failure.
  virtual std::unique_ptr<StorageFile> open(const std::string& path, OpenMode mode) = 0;
  virtual bool exists(const std::string& path) = 0;
  virtual bool remove(const std::string& path) = 0;
  // Renames `from` to `to`, replacing a file at `to`.
  virtual bool rename(const std::string& from, const std::string& to) = 0;
};

}  // namespace quil::db
