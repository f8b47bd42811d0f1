// Shared by the files tests under Wine: a fresh folder tree per test in the
// working directory, files written and read back through the system's own
// calls (not through the code under test), owning handles for objects and
// strings, and a fixture that checks each test gives back every object,
// string and allocator byte it took.
#pragma once
#include <windows.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "runtime/core/class_record.h"
#include "tests/support/string_test_support.h"

namespace quil::testing {

// Owns one object reference.
class Obj {
 public:
  explicit Obj(Object* owned = nullptr) : p_(owned) {}
  Obj(Obj&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  Obj& operator=(Obj&& o) noexcept;
  Obj(const Obj&) = delete;
  ~Obj();
  Object* get() const { return p_; }
  operator Object*() const { return p_; }  // NOLINT: passed to entry points
  explicit operator bool() const { return p_ != nullptr; }

 private:
  Object* p_;
};

// The bytes of a string the caller was handed (released here).
std::string take(StringRecord* owned);

void writeFile(const std::string& path, const std::string& bytes);
// The whole file; "<missing>" when it cannot be opened.
std::string readFile(const std::string& path);
bool fileExists(const std::string& path);
// Removes a folder and everything in it (read-only entries too).
void removeTree(const std::string& path);

class FilesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;

  // The test's own empty folder, "<working directory>\files-tree\<test>".
  const std::string& root() const { return root_; }
  std::string at(const std::string& name) const { return root_ + "\\" + name; }
  // A folder item for a path, made through GetFolderItem.
  Obj item(const std::string& path) const;

 private:
  std::string root_;
  uint32_t bytesBefore_ = 0;
  int32_t stringsBefore_ = 0;
  int32_t objectsBefore_ = 0;
};

int32_t liveObjectCount();

}  // namespace quil::testing
