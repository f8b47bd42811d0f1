// The number/text entry points under a German user locale: "," decimal and
// "." thousands separator. CTest runs this program with LOCPATH and LANG
// naming a de_DE locale generated under the build folder (see
// number_text_tests.cmake), which Wine turns into the user locale.
#include <gtest/gtest.h>

#include <string>

#include "runtime/core/block_allocator.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/object_model.h"
#include "runtime/core/string_record.h"
#include "runtime/objects/language_classes.h"
#include "runtime/objects/values/number_locale.h"

namespace quil {
namespace {

std::string take(String* s) {
  std::string text(cText(s), size_t(stringLength(s)));
  unlockString(s);
  return text;
}

class GermanLocale : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    initBlockAllocator();
    registerLanguageClasses();  // variants release what they hold
  }
  void SetUp() override {
    // Everything below means something only when Wine took up the locale.
    ASSERT_EQ(userNumberSeparators().decimal, ",") << "the test runs without its de_DE locale";
    ASSERT_EQ(userNumberSeparators().thousands, ".");
    start_ = blockAllocatorBytesInUse();
  }
  void TearDown() override {
    EXPECT_EQ(blockAllocatorBytesInUse(), start_) << "references left over";
  }

  double withText(double (*convert)(String*), const char* text) {
    String* s = newString(text);
    const double x = convert(s);
    unlockString(s);
    return x;
  }
  std::string formatted(double x, const char* format) {
    String* f = newString(format);
    std::string text = take(StringFormat(x, f));
    unlockString(f);
    return text;
  }

 private:
  uint32_t start_ = 0;
};

TEST_F(GermanLocale, CStrWritesTheLocaleSeparatorAndStrDoesNot) {
  EXPECT_EQ(take(runCStr(1234.5)), "1234,5");
  EXPECT_EQ(take(runCStr(-0.25)), "-0,25");
  EXPECT_EQ(take(runCStr(1000001)), "1,000001e+06");
  EXPECT_EQ(take(runCStr(100)), "100");
  EXPECT_EQ(take(StringStr(1234.5)), "1234.5");
}

// A variant writes a Double as runCStr does and reads text as StringVal
// does; an Integer has no decimal separator to localise.
TEST_F(GermanLocale, VariantsWriteDoublesAsCStrAndReadTextAsVal) {
  const struct {
    Object* variant;
    const char* text;
    double number;
  } cases[] = {
      {doubleToVariant(1234.5), "1234,5", 1234.5},
      {doubleToVariant(1000001), "1,000001e+06", 1000001},
      {intToVariant(1000001), "1000001", 1000001},
      {stringToVariant(nullptr), "", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(take(variantToString(c.variant)), c.text);
    EXPECT_EQ(variantToDouble(c.variant), c.number) << c.text;
    unlockObject(c.variant);
  }
  String* s = newString("1.234,5");
  Object* v = stringToVariant(s);
  unlockString(s);
  EXPECT_EQ(variantToDouble(v), 1.234);
  unlockObject(v);
}

TEST_F(GermanLocale, CDblReadsTheLocaleSeparatorsAndValDoesNot) {
  EXPECT_EQ(withText(runCDbl, "1.234,5"), 1234.5);
  EXPECT_EQ(withText(runCDbl, "-1.000.000,25"), -1000000.25);
  EXPECT_EQ(withText(runCDbl, "1234.5"), 12345);  // "." groups thousands here
  EXPECT_EQ(withText(runCDbl, "2,5e3"), 2500);
  EXPECT_EQ(withText(StringVal, "1234,5"), 1234);
  EXPECT_EQ(withText(StringVal, "1234.5"), 1234.5);
}

TEST_F(GermanLocale, FormatUsesTheLocaleSeparators) {
  EXPECT_EQ(formatted(1234.5, "#,##0.00"), "1.234,50");
  EXPECT_EQ(formatted(-1234567.891, "#,##0.00;(#,##0.00)"), "(1.234.567,89)");
  EXPECT_EQ(formatted(1234567, "#,###"), "1.234.567");
  EXPECT_EQ(formatted(-1234.5, "Scientific"), "-1,234500E+03");
}

}  // namespace
}  // namespace quil
