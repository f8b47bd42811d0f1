/*
 * Runs one fixed sequence of operations against any StorageFileSystem through its abstract
 * interface and reports each expectation through GoogleTest. readAll reads a whole file by asking
 * for its length and then making a single readAt from offset 0. The steps share the two paths a
 * and b, and their order matters. First a is created, written, resized and flushed. It is then
 * reopened read-only and renamed over b. Next, b is emptied by opening it again with kCreate, and
 * the last steps check that a second remove of b fails.
 */
#include "file_system_checks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace quil::db::test {

namespace {

std::string readAll(StorageFile& file) {
  uint64_t length = 0;
  EXPECT_TRUE(file.length(&length));
  // Filled with '?' so that bytes a failing read leaves untouched cannot pass for the expected
  // zeros.
  std::string bytes(size_t(length), '?');
  // An empty file skips readAt, so no read is made into an empty string.
  if (length) {
    EXPECT_TRUE(file.readAt(0, &bytes[0], uint32_t(length)));
  }
  return bytes;
}

}  // namespace

void checkFileSystem(StorageFileSystem& fs, const std::string& folder) {
  const std::string a = folder + "first.bin", b = folder + "second.bin";
  // Clears leftovers of an earlier run; the results are ignored because either file may be absent.
  fs.remove(a);
  fs.remove(b);
  EXPECT_FALSE(fs.exists(a));
  EXPECT_EQ(nullptr, fs.open(a, OpenMode::kReadWrite)) << "opening a missing file";
  EXPECT_EQ(nullptr, fs.open(a, OpenMode::kReadOnly)) << "opening a missing file";

  {
    std::unique_ptr<StorageFile> file = fs.open(a, OpenMode::kCreate);
    ASSERT_TRUE(file);
    EXPECT_TRUE(fs.exists(a));
    EXPECT_TRUE(file->writeAt(0, "hello", 5));
    // The gap at offsets 5 to 7 must read back as zeros, making the file 5 + 3 + 3 = 11 bytes.
    EXPECT_TRUE(file->writeAt(8, "end", 3)) << "writing past the end extends the file";
    EXPECT_EQ(std::string("hello\0\0\0end", 11), readAll(*file));
    char buffer[4];
    // Offset 9 plus 4 bytes reaches 13, two past the 11-byte end, so the read must fail rather
    // than return part of the range.
    EXPECT_FALSE(file->readAt(9, buffer, 4)) << "a read past the end is short";
    EXPECT_TRUE(file->readAt(1, buffer, 4));
    EXPECT_EQ(0, std::memcmp(buffer, "ello", 4));
    EXPECT_TRUE(file->setLength(3));
    EXPECT_EQ("hel", readAll(*file));
    // Growing from 3 back to 6 must fill with zeros, not bring back the old "lo" and zero byte.
    EXPECT_TRUE(file->setLength(6));
    EXPECT_EQ(std::string("hel\0\0\0", 6), readAll(*file));
    EXPECT_TRUE(file->flush());
  }
  {
    std::unique_ptr<StorageFile> file = fs.open(a, OpenMode::kReadOnly);
    ASSERT_TRUE(file);
    EXPECT_EQ(std::string("hel\0\0\0", 6), readAll(*file));
    EXPECT_FALSE(file->writeAt(0, "x", 1)) << "a read-only file refuses writes";
  }
  {
    std::unique_ptr<StorageFile> file = fs.open(b, OpenMode::kCreate);
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->writeAt(0, "old", 3));
  }
  // b holds "old" here; afterwards it must hold a's six bytes, and a must be gone.
  EXPECT_TRUE(fs.rename(a, b)) << "renaming over an existing file replaces it";
  EXPECT_FALSE(fs.exists(a));
  {
    std::unique_ptr<StorageFile> file = fs.open(b, OpenMode::kReadWrite);
    ASSERT_TRUE(file);
    EXPECT_EQ(std::string("hel\0\0\0", 6), readAll(*file));
  }
  {
    // Opening an existing file with kCreate truncates it to zero length.
    std::unique_ptr<StorageFile> file = fs.open(b, OpenMode::kCreate);
    ASSERT_TRUE(file);
    EXPECT_EQ("", readAll(*file)) << "creating replaces the old contents";
  }
  // a was renamed away above, so this rename has no source.
  EXPECT_FALSE(fs.rename(a, b)) << "renaming a missing file";
  EXPECT_TRUE(fs.remove(b));
  EXPECT_FALSE(fs.exists(b));
  EXPECT_FALSE(fs.remove(b));
}

}  // namespace quil::db::test
