// Reading values out of text: integers, numbers, dates, times and booleans.
#include "database/tables/value_text.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quil::db {
namespace {

// Every case parses successfully even with no digits ("abc", "" give 0), and reading stops at the
// first non-digit, so "3.9" gives 3. v starts at -1 to prove it is written.
TEST(ValueText, DecimalIntegersStopAtTheFirstOtherCharacter) {
  const struct {
    const char* text;
    int64_t value;
  } cases[] = {{"42", 42}, {"  -17", -17}, {"+8", 8}, {"12abc", 12},
               {"abc", 0}, {"", 0},        {"3.9", 3}};
  for (const auto& c : cases) {
    int64_t v = -1;
    EXPECT_TRUE(parseDecimalInteger(c.text, &v)) << c.text;
    EXPECT_EQ(c.value, v) << c.text;
  }
  int64_t v;
  // Twenty nines exceed the int64 range, which is the only refusal shown here.
  EXPECT_FALSE(parseDecimalInteger("99999999999999999999", &v));
}

TEST(ValueText, NumbersReadTheLongestDecimalPrefix) {
  EXPECT_EQ(2.5, parseNumber("2.5"));
  EXPECT_EQ(-0.125, parseNumber(" -.125xyz"));
  EXPECT_EQ(1500.0, parseNumber("1.5e3"));
  // A dangling exponent is not read, so "7e" gives 7. Overflow gives infinity and underflow gives
  // 0.
  EXPECT_EQ(7.0, parseNumber("7e"));
  EXPECT_EQ(0.0, parseNumber("x1"));
  EXPECT_TRUE(std::isinf(parseNumber("1e999")));
  EXPECT_EQ(0.0, parseNumber("1e-999"));
  double d;
  // parseWholeNumber allows surrounding spaces but refuses any other trailing character.
  EXPECT_TRUE(parseWholeNumber(" 3.25 ", &d));
  EXPECT_EQ(3.25, d);
  EXPECT_FALSE(parseWholeNumber("3.25x", &d));
}

TEST(ValueText, DatesAndDateTimes) {
  uint16_t f[3];
  ASSERT_TRUE(parseDateText("2001-02-03", f));
  EXPECT_EQ(2001, f[0]);
  EXPECT_EQ(2, f[1]);
  EXPECT_EQ(3, f[2]);
  ASSERT_TRUE(parseDateText("2001-02-03 10:00:00", f));
  EXPECT_EQ(3, f[2]);
  // 2000 is a leap year, so February 29 is accepted, while the bad list refuses 2001-02-29. The
  // list also refuses month 0 or 13, other separators, missing or extra parts, and an empty
  // string.
  ASSERT_TRUE(parseDateText("2000-02-29", f));
  for (const char* bad : {"2001/02/03", "2001-02", "2001-02-03-04", "2001-13-01", "2001-02-29",
                          "2001-00-10", "2001-1x-01", "-1-01-01", ""})
    EXPECT_FALSE(parseDateText(bad, f)) << bad;
}

TEST(ValueText, TimesTakeTheTimePartOfADateTime) {
  uint16_t f[3];
  // Seconds default to 0 when only hours and minutes are given.
  ASSERT_TRUE(parseTimeText("10:30", f));
  EXPECT_EQ(10, f[0]);
  EXPECT_EQ(30, f[1]);
  EXPECT_EQ(0, f[2]);
  // Not the year as hour: the time after the date.
  ASSERT_TRUE(parseTimeText("2001-02-03 10:30:15", f));
  EXPECT_EQ(10, f[0]);
  EXPECT_EQ(30, f[1]);
  EXPECT_EQ(15, f[2]);
  // Hour 24 and minute 60 are out of range, and a bare date has no time part to take.
  for (const char* bad : {"24:00", "10:60", "10", "10:30:15:01", "2001-02-03", "x 10:30", "10.30"})
    EXPECT_FALSE(parseTimeText(bad, f)) << bad;
}

TEST(ValueText, BooleanIsTrueOnlyForTheWordTrue) {
  // The word is matched without regard to case but exactly otherwise, so "1" and a trailing space
  // give false.
  EXPECT_TRUE(parseBooleanText("TRUE"));
  EXPECT_TRUE(parseBooleanText("true"));
  EXPECT_FALSE(parseBooleanText("1"));
  EXPECT_FALSE(parseBooleanText("true "));
}

}  // namespace
}  // namespace quil::db
