// The engine over real Win32 files: the file contract, a database that
// survives closing and reopening, and a commit cut short that the next open
// undoes from its journal.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/storage/database_file.h"
#include "database/storage/journal.h"
#include "database/storage/memory_file.h"
#include "database/storage/win32_file.h"
#include "file_system_checks.h"
#include "storage_test_support.h"

namespace quil::db::test {
namespace {

// A fresh folder under the temporary folder, removed with its files.
class TempFolder {
 public:
  TempFolder() {
    char base[MAX_PATH];
    GetTempPathA(MAX_PATH, base);
    path_ = std::string(base) + "quil-storage-" + std::to_string(GetCurrentProcessId()) + "\\";
    CreateDirectoryA(path_.c_str(), nullptr);
  }
  ~TempFolder() {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((path_ + "*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        DeleteFileA((path_ + found.cFileName).c_str());
      } while (FindNextFileA(search, &found));
      FindClose(search);
    }
    RemoveDirectoryA(path_.c_str());
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

void writeWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  Win32FileSystem fs;
  auto file = fs.open(path, OpenMode::kCreate);
  ASSERT_TRUE(file);
  ASSERT_TRUE(file->writeAt(0, bytes.data(), uint32_t(bytes.size())));
}

TEST(Win32Files, KeepTheFileContract) {
  TempFolder folder;
  Win32FileSystem fs;
  checkFileSystem(fs, folder.path());
}

TEST(Win32Files, HoldADatabaseAcrossReopening) {
  TempFolder folder;
  Win32FileSystem fs;
  const std::string path = folder.path() + "people.db";
  std::vector<uint8_t> blob(100000);
  for (size_t i = 0; i < blob.size(); ++i) blob[i] = uint8_t(i * 7);
  uint32_t blobId = 0;
  {
    std::unique_ptr<DatabaseFile> db;
    ASSERT_STORED(createDatabaseFile(fs, path, &db));
    ASSERT_STORED(db->createTree("people"));
    for (int32_t key = 0; key < 2000; ++key)
      ASSERT_STORED(insertRow(*db, "people", key, "person " + std::to_string(key)));
    ASSERT_STORED(db->storeBlob(blob.data(), blob.size(), &blobId));
    ASSERT_STORED(closeDatabaseFile(std::move(db)));
  }
  EXPECT_FALSE(fs.exists(journalPathFor(path)));
  std::unique_ptr<DatabaseFile> db;
  ASSERT_STORED(openDatabaseFile(fs, path, &db));
  const auto rows = readRows(*db, "people");
  ASSERT_EQ(2000u, rows.size());
  EXPECT_EQ(std::make_pair(1999, std::string("person 1999")), rows.back());
  std::vector<uint8_t> loaded;
  ASSERT_STORED(db->loadBlob(blobId, &loaded));
  EXPECT_EQ(blob, loaded);
}

// A commit cut off after its first page write leaves the file marked and a
// journal beside it; opening the files on disk puts the old state back.
TEST(Win32Files, AnInterruptedCommitIsUndoneFromItsJournal) {
  MemoryFileSystem memory;
  {
    auto db = createDatabase(memory);
    ASSERT_STORED(db->createTree("t"));
    ASSERT_STORED(insertRow(*db, "t", 1, "committed"));
    ASSERT_STORED(closeDatabaseFile(std::move(db)));
  }
  {
    auto db = openDatabase(memory);
    for (int32_t key = 2; key < 500; ++key)
      ASSERT_STORED(insertRow(*db, "t", key, std::string(50, 'x')));
    memory.resetCounters();
    // Journal, mark, the catalog page, then the run of table pages.
    memory.setFault(MemoryFileSystem::Fault::kCrash, 4);
    EXPECT_NE(StorageError::kNone, db->commit());
  }
  memory.restart(false);
  const std::string journal = journalPathFor(kDatabasePath);
  ASSERT_TRUE(memory.contents(journal));
  ASSERT_EQ(1u, readBE32(memory.contents(kDatabasePath)->data() + kHeaderInTransaction));

  TempFolder folder;
  Win32FileSystem fs;
  const std::string path = folder.path() + "cut.db";
  writeWholeFile(path, *memory.contents(kDatabasePath));
  writeWholeFile(journalPathFor(path), *memory.contents(journal));
  std::unique_ptr<DatabaseFile> db;
  ASSERT_STORED(openDatabaseFile(fs, path, &db));
  EXPECT_FALSE(fs.exists(journalPathFor(path)));
  EXPECT_EQ((std::vector<std::pair<int32_t, std::string>>{{1, "committed"}}), readRows(*db, "t"));
}

}  // namespace
}  // namespace quil::db::test
