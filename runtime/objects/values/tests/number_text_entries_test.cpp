// The number/text entry points as compiled code calls them: string records
// in and out, the user's locale (en-US in the test prefix: "." and ","),
// and every reference handed out given back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "runtime/core/block_allocator.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/string_record.h"
#include "runtime/objects/values/number_locale.h"

namespace quil {
namespace {

// Takes the caller's reference and gives the text.
std::string take(String* s) {
  std::string text(cText(s), size_t(stringLength(s)));
  unlockString(s);
  return text;
}

// Each test checks that the allocator's total comes back to where it was.
class NumberTextEntries : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { initBlockAllocator(); }
  void SetUp() override { start_ = blockAllocatorBytesInUse(); }
  void TearDown() override {
    EXPECT_EQ(blockAllocatorBytesInUse(), start_) << "references left over";
  }

  // A borrowed argument: made here, released after the call.
  struct Arg {
    explicit Arg(const char* text) : s(newString(text)) {}
    Arg(const char* bytes, int32_t n) : s(newString(bytes, n)) {}
    ~Arg() { unlockString(s); }
    String* s;
  };

 private:
  uint32_t start_ = 0;
};

TEST_F(NumberTextEntries, UserLocaleIsEnglishInTheTestPrefix) {
  EXPECT_EQ(userNumberSeparators().decimal, ".");
  EXPECT_EQ(userNumberSeparators().thousands, ",");
}

TEST_F(NumberTextEntries, StrAndCStr) {
  const struct {
    double x;
    const char* want;
  } cases[] = {
      {1000000, "1000000"}, {1000001, "1.000001e+06"}, {-0.5, "-0.5"},
      {1234.5, "1234.5"},   {0.00001, "0.00001"},      {1e-7, "1.000000e-07"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(take(StringStr(c.x)), c.want);
    EXPECT_EQ(take(runCStr(c.x)), c.want);
  }
  String* zero = StringStr(0);
  ASSERT_NE(zero, nullptr);  // "0" is a one-byte string, not the empty one
  EXPECT_EQ(take(zero), "0");
}

TEST_F(NumberTextEntries, ValAndCDbl) {
  const struct {
    const char* text;
    double val;
    double cdbl;
  } cases[] = {
      {"&hff", 255, 255}, {"&HFFFFFFFF", -1, -1}, {"&b1021", 5, 5},        {"12abc", 12, 12},
      {"&", 0, 0},        {"1,234.5", 1, 1234.5}, {" -2.5e2", -250, -250}, {"1.5d3", 1.5, 1.5},
      {"0x10", 0, 0},     {"inf", 0, 0},
  };
  for (const auto& c : cases) {
    Arg text(c.text);
    EXPECT_EQ(StringVal(text.s), c.val) << c.text;
    EXPECT_EQ(runCDbl(text.s), c.cdbl) << c.text;
  }
  EXPECT_EQ(StringVal(nullptr), 0);  // the empty string
  EXPECT_EQ(runCDbl(nullptr), 0);
  Arg withZero("&H1\0F", 5);  // every byte counts, a 0 byte included
  EXPECT_EQ(StringVal(withZero.s), 31);
}

TEST_F(NumberTextEntries, Format) {
  const struct {
    double x;
    const char* format;
    const char* want;
  } cases[] = {
      {1234.5, "#,##0.00", "1,234.50"},
      {0.5, "0%", "50%"},
      {-3, "#;(#)", "(3)"},
      {1234567, "#,###", "1,234,567"},
      {5, "$#", "5"},
      {5, "\\$#", "$5"},
      {-1234.5, "Scientific", "-1.234500E+03"},
      {1234.5, "0.00E+00", "1.23E+03"},
      {12.5, ".00", "12.50"},
  };
  for (const auto& c : cases) {
    Arg format(c.format);
    EXPECT_EQ(take(StringFormat(c.x, format.s)), c.want) << c.format;
  }
  EXPECT_EQ(StringFormat(5, nullptr), nullptr);  // empty format: plain text, empty
  Arg zeroSection("#;(#);\\z\\e\\r\\o");
  EXPECT_EQ(take(StringFormat(0, zeroSection.s)), "zero");
}

TEST_F(NumberTextEntries, LongFormatsMakeLongStrings) {
  const std::string pattern = "#,##0." + std::string(600, '0');
  Arg format(pattern.c_str());
  const std::string text = take(StringFormat(1e300, format.s));
  EXPECT_EQ(text.size(), 301u + 100u + 1u + 600u);
  EXPECT_EQ(text.substr(0, 6), "1,000,");
}

}  // namespace
}  // namespace quil
