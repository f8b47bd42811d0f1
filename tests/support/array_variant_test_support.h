// Shared by the tests of arrays, variants and collections: a fixture that
// registers the built-in classes, collects failed-assertion reports (a
// raise shows up as "raise <exception class>", the exception being the
// newest live object while it is reported) and checks that each test gives
// back every object, string and allocator byte it took.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "runtime/core/block_allocator.h"
#include "runtime/core/class_registry.h"
#include "runtime/core/failed_assertion.h"
#include "runtime/core/object_model.h"
#include "runtime/core/string_record.h"
#include "runtime/objects/language_classes.h"

namespace quil::testing {

inline std::vector<std::string>& reports() {
  static std::vector<std::string> r;
  return r;
}

inline void recordReport(const char* text) {
  const std::string t = text;
  Object* newest = liveObjectsHead();
  if (t.find("win32exception") != std::string::npos && newest)
    reports().push_back("raise " + std::string(cText(newest->cls->name)));
  else
    reports().push_back(t);
}

inline int32_t liveObjectCount() {
  int32_t n = 0;
  for (Object* o = liveObjectsHead(); o; o = o->older) ++n;
  return n;
}

// Owns one reference to a string.
class Str {
 public:
  Str(const char* text) : p_(newString(text)) {}  // NOLINT: tables read better
  Str(Str&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  Str(const Str&) = delete;
  Str& operator=(const Str&) = delete;
  ~Str() { unlockString(p_); }
  StringRecord* get() const { return p_; }
  operator StringRecord*() const { return p_; }  // NOLINT: passed to entry points
  int32_t count() const { return p_ ? p_->refCount : 0; }

 private:
  StringRecord* p_;
};

inline std::string textOf(const StringRecord* s) {
  return std::string(cText(s), size_t(stringLength(s)));
}

// Takes a string reference the caller was handed and gives its text.
inline std::string takeText(StringRecord* s) {
  std::string t = textOf(s);
  unlockString(s);
  return t;
}

class ValueTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    initBlockAllocator();
    registerLanguageClasses();
    setFailedAssertionHandler(&recordReport);
  }
  void SetUp() override {
    reports().clear();
    bytesBefore_ = blockAllocatorBytesInUse();
    objectsBefore_ = liveObjectCount();
    stringsBefore_ = liveStringCount();
  }
  void TearDown() override {
    EXPECT_EQ(liveObjectCount(), objectsBefore_) << "objects leaked or freed twice";
    EXPECT_EQ(liveStringCount(), stringsBefore_) << "strings leaked or freed twice";
    EXPECT_EQ(blockAllocatorBytesInUse(), bytesBefore_) << "allocator total changed";
    EXPECT_TRUE(reports().empty()) << "unexpected report: " << reports().front();
  }
  // The reports since the last call, which the test has now seen.
  static std::vector<std::string> takeReports() { return std::exchange(reports(), {}); }

 private:
  uint32_t bytesBefore_ = 0;
  int32_t objectsBefore_ = 0;
  int32_t stringsBefore_ = 0;
};

}  // namespace quil::testing
