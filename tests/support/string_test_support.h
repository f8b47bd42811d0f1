// Shared by the string tests: an owning handle for string references and a
// fixture that checks every test gives back what it took (allocator bytes
// and live strings) and collects failed-assertion reports.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "runtime/core/block_allocator.h"
#include "runtime/core/failed_assertion.h"
#include "runtime/core/string_record.h"

namespace quil::testing {

// Owns one reference; drops it when it goes.
class Str {
 public:
  explicit Str(StringRecord* owned) : p_(owned) {}
  Str(const char* text) : p_(newString(text)) {}  // NOLINT: tables read better
  Str(const std::string& bytes) : p_(newString(bytes.data(), int32_t(bytes.size()))) {}  // NOLINT
  Str(Str&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  Str(const Str&) = delete;
  Str& operator=(const Str&) = delete;
  ~Str() { unlockString(p_); }

  StringRecord* get() const { return p_; }
  StringRecord* operator->() const { return p_; }
  operator StringRecord*() const { return p_; }  // NOLINT: passed to entry points
  std::string text() const { return std::string(cText(p_), size_t(stringLength(p_))); }
  int32_t count() const { return p_ ? p_->refCount : 0; }

 private:
  StringRecord* p_;
};

inline std::vector<std::string>& assertionReports() {
  static std::vector<std::string> reports;
  return reports;
}

class StringTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    initBlockAllocator();
    setFailedAssertionHandler([](const char* text) { assertionReports().push_back(text); });
  }
  void SetUp() override {
    assertionReports().clear();
    bytesBefore_ = blockAllocatorBytesInUse();
    stringsBefore_ = liveStringCount();
  }
  void TearDown() override {
    EXPECT_EQ(liveStringCount(), stringsBefore_) << "strings leaked or freed twice";
    EXPECT_EQ(blockAllocatorBytesInUse(), bytesBefore_) << "allocator total changed";
    EXPECT_TRUE(assertionReports().empty()) << assertionReports().front();
  }

 private:
  uint32_t bytesBefore_ = 0;
  int32_t stringsBefore_ = 0;
};

}  // namespace quil::testing
