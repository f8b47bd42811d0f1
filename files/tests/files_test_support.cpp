/*
 * Implements the shared helpers for the files tests. Obj and take release the references that the
 * runtime hands out. The file helpers go straight to Win32, so what a test writes or reads back
 * never passes through the code under test. SetUpTestSuite sets up the allocator and classes once
 * and sends every failed assertion into assertionReports. SetUp gives each test a fresh folder and
 * records how many objects, strings and allocator bytes are live. TearDown requires the same
 * counts and no reports, so a test must release everything it holds before TearDown runs.
 */
#include "files_test_support.h"

#include "files/files.h"
#include "runtime/core/block_allocator.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/failed_assertion.h"
#include "runtime/core/object_model.h"
#include "runtime/objects/language_classes.h"

namespace quil::testing {

// The self-move check matters: without it the reference would be released and then taken back from
// o. The old reference is released before the new one is adopted, and o is left holding nullptr.
Obj& Obj::operator=(Obj&& o) noexcept {
  if (this != &o) {
    unlockObject(p_);
    p_ = std::exchange(o.p_, nullptr);
  }
  return *this;
}

Obj::~Obj() { unlockObject(p_); }

// Copies exactly stringLength bytes, so zero bytes inside the string are kept. The copy has to be
// made before unlockString releases the caller's reference.
std::string take(StringRecord* owned) {
  std::string bytes(cText(owned), size_t(stringLength(owned)));
  unlockString(owned);
  return bytes;
}

// CREATE_ALWAYS replaces any existing file, and share mode 0 keeps other openers out while
// writing. A failed ASSERT here returns from this helper only, not from the calling test.
void writeFile(const std::string& path, const std::string& bytes) {
  const HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE) << path << " error " << GetLastError();
  DWORD done = 0;
  WriteFile(h, bytes.data(), DWORD(bytes.size()), &done, nullptr);
  CloseHandle(h);
  ASSERT_EQ(done, bytes.size()) << path;
}

// Sharing both read and write lets it read a file that a test still holds open. It reads 64 KiB
// chunks until ReadFile fails or reports 0 bytes at end of file.
std::string readFile(const std::string& path) {
  const HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return "<missing>";
  std::string bytes;
  char chunk[65536];
  DWORD done = 0;
  while (ReadFile(h, chunk, sizeof chunk, &done, nullptr) && done) bytes.append(chunk, done);
  CloseHandle(h);
  return bytes;
}

bool fileExists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Recursive and quiet: if the path is missing, FindFirstFileA fails and only the final
// RemoveDirectoryA runs, which also fails.
void removeTree(const std::string& path) {
  WIN32_FIND_DATAA found;
  const HANDLE h = FindFirstFileA((path + "\\*").c_str(), &found);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = found.cFileName;
      if (name == "." || name == "..") continue;
      const std::string child = path + "\\" + name;
      // Clearing the attributes first lets read-only files and folders be deleted.
      SetFileAttributesA(child.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        removeTree(child);
      else
        DeleteFileA(child.c_str());
    } while (FindNextFileA(h, &found));
    FindClose(h);
  }
  RemoveDirectoryA(path.c_str());
}

// Counts the runtime's live objects by following the older links from the newest one.
int32_t liveObjectCount() {
  int32_t n = 0;
  for (Object* o = liveObjectsHead(); o; o = o->older) ++n;
  return n;
}

void FilesTest::SetUpTestSuite() {
  initBlockAllocator();
  registerLanguageClasses();
  installFilesClasses();
  setFailedAssertionHandler([](const char* text) { assertionReports().push_back(text); });
}

// Reports are cleared first, so one test's reports cannot fail the next. For example, a working
// directory of C:\w gives C:\w\files-tree\FolderItems.LongPaths.
void FilesTest::SetUp() {
  assertionReports().clear();
  char cwd[MAX_PATH + 1];
  GetCurrentDirectoryA(sizeof cwd, cwd);
  const ::testing::TestInfo* t = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string base = std::string(cwd) + "\\files-tree";
  CreateDirectoryA(base.c_str(), nullptr);
  root_ = base + "\\" + t->test_suite_name() + "." + t->name();
  // Clears anything an earlier, interrupted run left at the same path.
  removeTree(root_);
  ASSERT_TRUE(CreateDirectoryA(root_.c_str(), nullptr)) << root_;
  // The baselines are taken last, after the fixture's own work, so only the test body is measured.
  bytesBefore_ = blockAllocatorBytesInUse();
  stringsBefore_ = liveStringCount();
  objectsBefore_ = liveObjectCount();
}

void FilesTest::TearDown() {
  EXPECT_EQ(liveObjectCount(), objectsBefore_) << "objects leaked or freed twice";
  EXPECT_EQ(liveStringCount(), stringsBefore_) << "strings leaked or freed twice";
  EXPECT_EQ(blockAllocatorBytesInUse(), bytesBefore_) << "allocator total changed";
  // The streamed front() is evaluated only when the expectation fails, that is, when the list is
  // not empty.
  EXPECT_TRUE(assertionReports().empty()) << assertionReports().front();
  removeTree(root_);
}

// p stays alive across the call. The returned Obj owns the result and is empty when GetFolderItem
// gives nil.
Obj FilesTest::item(const std::string& path) const {
  Str p(path);
  return Obj(RuntimeGetFolderItem(p));
}

}  // namespace quil::testing
