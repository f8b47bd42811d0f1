// Files held in memory, for tests. Besides plain storage the file system can
// fail, cut or tear a chosen write, fail a chosen read or flush, and then
// "restart" as a machine would after a crash, with or without the writes that
// were never flushed.
//
// Writes, reads and flushes are numbered from 1 across all files since the
// last resetCounters(); a fault names the operation it hits. After a crash or
// tear the system is down: every later operation fails until restart().
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "storage_file.h"

namespace quil::db {

class MemoryFileSystem : public StorageFileSystem {
 public:
  enum class Fault {
    kNone,
    kFailWrite,  // write number `at` fails and changes nothing; later ones work
    kFailRead,   // read number `at` fails
    kFailFlush,  // flush number `at` fails
    kCrash,      // write number `at` and everything after it never happen
    kTear,       // write number `at` puts only its first `keepBytes` bytes, then the crash
  };

  MemoryFileSystem();
  ~MemoryFileSystem() override;

  std::unique_ptr<StorageFile> open(const std::string& path, OpenMode mode) override;
  bool exists(const std::string& path) override;
  bool remove(const std::string& path) override;
  bool rename(const std::string& from, const std::string& to) override;

  void setFault(Fault fault, uint64_t at, uint32_t keepBytes = 0);
  void resetCounters();
  uint64_t writes() const;
  uint64_t reads() const;
  uint64_t flushes() const;
  bool down() const;

  // Brings the system back after a crash: open handles stay dead, faults are
  // cleared. With `loseUnflushed` every file goes back to what its last flush
  // made durable (a file never flushed since creation is empty); otherwise
  // every completed write survives. Creating, deleting and renaming files
  // count as durable at once.
  void restart(bool loseUnflushed);

  // Direct access to a file's bytes (null when there is no such file).
  std::vector<uint8_t>* contents(const std::string& path);
  void setContents(const std::string& path, std::vector<uint8_t> bytes);
  // Files whose open handles refuse writes, as a read-only file would.
  void setReadOnly(const std::string& path, bool readOnly);

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace quil::db
