/*
 * Checks ResourceStore, which finds numbered items in a store written at a given offset inside a
 * file. lookup hands back an open handle and the position where item k's data begins, for k from 1
 * to the item count. Test files go to the temp folder with junk bytes before the store, so the
 * returned positions must take the offset into account.
 */
#include "runtime/startup/resource_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/packer/image_writer.h"

namespace quil {
namespace {

// A file holding `prefix` junk bytes, then a store of the given items.
class StoreFile {
 public:
  StoreFile(const char* name, size_t prefix, const std::vector<Bytes>& items) {
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    path_ = std::string(dir) + name;
    // 0xAB filler before the store means a lookup that ignored the offset would read junk instead
    // of the item.
    Bytes file(prefix, 0xAB), store;
    std::string error;
    EXPECT_TRUE(buildResourceStore(items, store, error)) << error;
    file.insert(file.end(), store.begin(), store.end());
    write(file);
  }
  ~StoreFile() { DeleteFileA(path_.c_str()); }

  void write(const Bytes& bytes) {
    HANDLE h = CreateFileA(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD put = 0;
    WriteFile(h, bytes.data(), DWORD(bytes.size()), &put, nullptr);
    CloseHandle(h);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

Bytes readAt(HANDLE file, uint32_t position, size_t n) {
  Bytes b(n);
  DWORD got = 0;
  SetFilePointer(file, LONG(position), nullptr, FILE_BEGIN);
  ReadFile(file, b.data(), DWORD(n), &got, nullptr);
  // Trimmed to what was read, so a short read fails the comparison instead of passing with stale
  // bytes.
  b.resize(got);
  return b;
}

// The empty second item checks that an item of no bytes is still found.
const std::vector<Bytes> kItems = {{1, 2, 3}, {}, {9, 8, 7, 6, 5}};

TEST(ResourceStore, FindsEveryItemAtItsDataAndNothingElse) {
  StoreFile f("quil-store-a.bin", 100, kItems);
  ResourceStore store(f.path(), 100);
  for (int32_t k = 1; k <= 3; ++k) {
    HANDLE file = nullptr;
    uint32_t pos = 0;
    ASSERT_TRUE(store.lookup(k, &file, &pos)) << k;
    const Bytes& want = kItems[size_t(k - 1)];
    EXPECT_EQ(readAt(file, pos, want.size()), want) << k;
  }
  // Keys are 1-based: 0, negatives and anything past the third item find nothing.
  for (int32_t k : {0, -1, 4, INT32_MAX}) {
    HANDLE file = nullptr;
    uint32_t pos = 0;
    EXPECT_FALSE(store.lookup(k, &file, &pos)) << k;
  }
}

TEST(ResourceStore, AbsentOrUnreadableStoresFindNothing) {
  StoreFile f("quil-store-b.bin", 0, kItems);
  HANDLE file = nullptr;
  uint32_t pos = 0;
  ResourceStore none(f.path(), kNoResourceStore);
  EXPECT_FALSE(none.lookup(1, &file, &pos));
  ResourceStore missing(f.path() + ".missing", 0);
  EXPECT_FALSE(missing.lookup(1, &file, &pos));
  ResourceStore beyond(f.path(), 1u << 20);  // offset past the end of the file
  EXPECT_FALSE(beyond.lookup(1, &file, &pos));
}

TEST(ResourceStore, DamagedOffsetsFindNothing) {
  // One item whose offset points far past the end of the file.
  StoreFile f("quil-store-c.bin", 0, {});
  // write replaces the whole file, so the store now holds only a count of 1 and one big-endian
  // offset far beyond the file.
  Bytes damaged;
  appendBE32(damaged, 1);
  appendBE32(damaged, 0xFFFFFFF0);
  f.write(damaged);
  ResourceStore store(f.path(), 0);
  HANDLE file = nullptr;
  uint32_t pos = 0;
  EXPECT_FALSE(store.lookup(1, &file, &pos));
}

}  // namespace
}  // namespace quil
