// Concatenation, substrings, lengths and characters as compiled code calls
// them (1-based positions), and the double-byte twins, which in a
// single-byte locale must answer exactly as their twins do.
#include <string>

#include "runtime/core/entry_points.h"
#include "runtime/objects/strings/locale_tables.h"
#include "tests/support/string_test_support.h"

namespace quil::testing {
namespace {

using StringSubstrings = StringTest;

// Joining a null side returns the other argument's record, which raises its count to 2. Two null
// sides give null.
TEST_F(StringSubstrings, AddStringSharesAnEmptySidesPartner) {
  Str a("foo"), b("bar");
  EXPECT_EQ(Str(RuntimeAddString(a, b)).text(), "foobar");
  Str shared(RuntimeAddString(a, nullptr));
  EXPECT_EQ(shared.get(), a.get());
  EXPECT_EQ(a.count(), 2);
  EXPECT_EQ(RuntimeAddString(nullptr, nullptr), nullptr);
}

// Selects the function a row calls: Left, Right, two-argument Mid or three-argument Mid.
enum Fn { kLeft, kRight, kMid2, kMid3 };

// a is the count or 1-based start and b the length. shared means the result must be the argument's
// own record.
struct SubstringCase {
  Fn fn;
  int32_t a, b;
  const char* expected;
  bool shared;
};

// Any result equal to the whole of "Hello" must be shared. Two-argument Mid with a start of 1 or
// below gives the whole text. Three-argument Mid counts the length from the start even when the
// start is below 1: (0, 3) covers positions 0 to 2 and yields "He". The INT32_MIN, INT32_MAX row
// checks that the extreme start and length give "" with nothing left over.
const SubstringCase kSubstringCases[] = {
    {kLeft, 2, 0, "He", false},
    {kLeft, 5, 0, "Hello", true},
    {kLeft, 6, 0, "Hello", true},
    {kLeft, 0, 0, "", false},
    {kLeft, -1, 0, "", false},
    {kRight, 3, 0, "llo", false},
    {kRight, 5, 0, "Hello", true},
    {kRight, 0, 0, "", false},
    {kRight, -7, 0, "", false},
    {kMid2, 0, 0, "Hello", true},
    {kMid2, 1, 0, "Hello", true},
    {kMid2, -4, 0, "Hello", true},
    {kMid2, 2, 0, "ello", false},
    {kMid2, 5, 0, "o", false},
    {kMid2, 6, 0, "", false},
    {kMid3, 0, 3, "He", false},
    {kMid3, 1, 3, "Hel", false},
    {kMid3, 2, 3, "ell", false},
    {kMid3, 4, 9, "lo", false},
    {kMid3, 1, 5, "Hello", true},
    {kMid3, 1, 50, "Hello", true},
    {kMid3, -2, 3, "", false},
    {kMid3, 3, 0, "", false},
    {kMid3, 6, 1, "", false},
    {kMid3, INT32_MIN, INT32_MAX, "", false},
};

// doubleByteTwin picks the DBCS version of the same function, and both get identical arguments.
String* callSubstring(const SubstringCase& c, String* s, bool doubleByteTwin) {
  switch (c.fn) {
    case kLeft:
      return doubleByteTwin ? StringDBCSLeft(s, c.a) : StringLeft(s, c.a);
    case kRight:
      return doubleByteTwin ? StringDBCSRight(s, c.a) : StringRight(s, c.a);
    case kMid2:
      return doubleByteTwin ? StringDBCSMid2(s, c.a) : StringMid2(s, c.a);
    case kMid3:
      return doubleByteTwin ? StringDBCSMid3(s, c.a, c.b) : StringMid3(s, c.a, c.b);
  }
  return nullptr;
}

TEST_F(StringSubstrings, LeftRightMidAndTheirTwinsShareWhatEqualsTheArgument) {
  // The twins only answer like the single-byte functions when the locale is single-byte, so a
  // double-byte locale stops the test here.
  ASSERT_FALSE(localeTables().doubleByte) << "these cases expect a single-byte locale";
  Str s("Hello");
  for (bool twin : {false, true}) {
    for (const SubstringCase& c : kSubstringCases) {
      const std::string label = std::string(twin ? "DBCS " : "") + std::to_string(c.fn) + "(" +
                                std::to_string(c.a) + "," + std::to_string(c.b) + ")";
      Str r(callSubstring(c, s, twin));
      EXPECT_EQ(r.text(), c.expected) << label;
      EXPECT_EQ(r.get() == s.get(), c.shared) << label;
      // Rows expect a count of 1 unless shared, so a shared r must release its count when it goes
      // out of scope before the next row.
      EXPECT_EQ(s.count(), c.shared ? 2 : 1) << label;
      EXPECT_EQ(callSubstring(c, nullptr, twin), nullptr) << label;
    }
  }
}

TEST_F(StringSubstrings, LengthsAndCharacters) {
  Str hello("Hello"), high("\xE9t\xE9");
  EXPECT_EQ(StringLen(hello), 5);
  EXPECT_EQ(StringLen(nullptr), 0);
  EXPECT_EQ(StringDBCSLen(hello), 5);
  EXPECT_EQ(StringDBCSLen(nullptr), 0);
  EXPECT_EQ(StringAsc(hello), 'H');
  // Asc reads the byte as unsigned, so 0xE9 comes back as 233 and not as a negative value.
  EXPECT_EQ(StringAsc(high), 0xE9);  // unsigned
  EXPECT_EQ(StringAsc(nullptr), 0);
  EXPECT_EQ(StringDBCSAsc(high), 0xE9);
  EXPECT_EQ(StringDBCSAsc(nullptr), 0);

  // Chr keeps only the low byte of the code: 0x141 gives "A", -1 gives 0xFF, and 0x8140 gives "@".
  struct Case {
    int32_t code;
    std::string expected;
  } cases[] = {
      {65, "A"},     {0, std::string(1, '\0')}, {0xE9, "\xE9"}, {0x141, "A"}, {-1, "\xFF"},
      {0x8140, "@"},  // the low byte, as Chr in a single-byte locale
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Str(StringChr(c.code)).text(), c.expected) << c.code;
    EXPECT_EQ(Str(StringDBCSChr(c.code)).text(), c.expected) << c.code;
  }
}

// In a single-byte locale the DBCS search must report the same 1-based byte positions at every
// start. A null find returns the start, and null text gives 0.
TEST_F(StringSubstrings, SearchTwinCountsInTheSameUnits) {
  Str s("abcABC"), find("bc");
  for (int32_t start : {-3, 0, 1, 2, 3, 5, 6, 7}) {
    EXPECT_EQ(StringDBCSInStr(start, s, find), StringInStr(start, s, find)) << start;
  }
  EXPECT_EQ(StringDBCSInStr(4, s, nullptr), 4);
  EXPECT_EQ(StringDBCSInStr(1, nullptr, find), 0);
}

}  // namespace
}  // namespace quil::testing
