// The file systems of the native build: in memory (with its faults) and POSIX.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "database/storage/memory_file.h"
#include "database/storage/posix_file.h"
#include "file_system_checks.h"

namespace quil::db::test {
namespace {

TEST(FileSystem, InMemoryKeepsTheContract) {
  MemoryFileSystem fs;
  checkFileSystem(fs, "");
}

TEST(FileSystem, PosixKeepsTheContract) {
  char folder[] = "/tmp/quil-storage-XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(folder));
  PosixFileSystem fs;
  checkFileSystem(fs, std::string(folder) + "/");
  rmdir(folder);
}

std::string bytesOf(MemoryFileSystem& fs, const char* path) {
  const std::vector<uint8_t>* bytes = fs.contents(path);
  return bytes ? std::string(bytes->begin(), bytes->end()) : "<missing>";
}

// Three writes of "aaaa", "bbbb", "cccc" at 0, 4, 8 with a flush after the
// first, under each fault at the second write.
TEST(FileSystem, InMemoryFaultsHitTheChosenWrite) {
  struct Case {
    const char* what;
    MemoryFileSystem::Fault fault;
    bool loseUnflushed;
    std::string after;  // the file after the writes (and a restart when the system went down)
    bool down;
  } cases[] = {
      {"failed write", MemoryFileSystem::Fault::kFailWrite, false,
       std::string("aaaa\0\0\0\0cccc", 12), false},
      {"crash", MemoryFileSystem::Fault::kCrash, false, "aaaa", true},
      {"torn write", MemoryFileSystem::Fault::kTear, false, "aaaabb", true},
      {"crash losing what was not flushed", MemoryFileSystem::Fault::kCrash, true, "aaaa", true},
  };
  for (const Case& c : cases) {
    MemoryFileSystem fs;
    auto file = fs.open("f", OpenMode::kCreate);
    fs.setFault(c.fault, 2, 2);
    EXPECT_TRUE(file->writeAt(0, "aaaa", 4)) << c.what;
    EXPECT_TRUE(file->flush()) << c.what;
    EXPECT_FALSE(file->writeAt(4, "bbbb", 4)) << c.what;
    EXPECT_EQ(!c.down, file->writeAt(8, "cccc", 4)) << c.what;
    EXPECT_EQ(c.down, fs.down()) << c.what;
    if (c.down) {
      EXPECT_FALSE(fs.exists("f")) << c.what << ": nothing works while down";
      fs.restart(c.loseUnflushed);
      EXPECT_FALSE(file->flush()) << c.what << ": handles from before the crash stay dead";
    }
    EXPECT_EQ(c.after, bytesOf(fs, "f")) << c.what;
  }

  MemoryFileSystem fs;
  auto file = fs.open("f", OpenMode::kCreate);
  EXPECT_TRUE(file->writeAt(0, "aaaa", 4));
  EXPECT_TRUE(file->flush());
  EXPECT_TRUE(file->writeAt(4, "bbbb", 4));
  fs.setFault(MemoryFileSystem::Fault::kFailFlush, 2);
  EXPECT_FALSE(file->flush());
  fs.setFault(MemoryFileSystem::Fault::kCrash, 3);
  EXPECT_FALSE(file->writeAt(0, "zz", 2));
  fs.restart(true);
  EXPECT_EQ("aaaa", bytesOf(fs, "f")) << "the write whose flush failed is lost";
}

}  // namespace
}  // namespace quil::db::test
