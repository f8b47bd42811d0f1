// Letter case, trimming and comparison under the system's locale: en-US
// under Wine, code page 1252, whose upper half has letters with case and
// a no-break space (0xA0).
#include <string>

#include "runtime/core/entry_points.h"
#include "runtime/objects/strings/locale_tables.h"
#include "tests/support/string_test_support.h"

namespace quil::testing {
namespace {

using StringCase = StringTest;

TEST_F(StringCase, TheLocaleTablesComeFromTheCodePage) {
  const LocaleTables& t = localeTables();
  // Code page 1252 has no lead bytes, so no byte starts a two-byte character here.
  EXPECT_FALSE(t.doubleByte);
  EXPECT_EQ(t.upper[0xE9], 0xC9);  // é
  EXPECT_EQ(t.lower[0x8A], 0x9A);  // Š
  EXPECT_EQ(t.upper[0xDF], 0xDF);  // ß stays
  EXPECT_TRUE(t.type[0xA0] & kCharBlank);
  EXPECT_TRUE(t.type['\n'] & kCharSpace);
  EXPECT_FALSE(t.type['x'] & (kCharSpace | kCharBlank));
  EXPECT_TRUE(t.type[0xC9] & kCharUpper);
}

TEST_F(StringCase, UpperLowerAndTitleCase) {
  struct Case {
    const char *text, *upper, *lower, *title;
  } cases[] = {
      {"Hello World", "HELLO WORLD", "hello world", "Hello World"},
      {"hello wORLD", "HELLO WORLD", "hello world", "Hello World"},
      {"mcDonald's farm", "MCDONALD'S FARM", "mcdonald's farm", "Mcdonald's Farm"},
      {"\xE9t\xE9 \x9A"
       "a",
       "\xC9T\xC9 \x8A"
       "A",
       "\xE9t\xE9 \x9A"
       "a",
       "\xC9t\xE9 \x8A"
       "a"},
      {"1st\tplace\nNEW\xA0line", "1ST\tPLACE\nNEW\xA0LINE", "1st\tplace\nnew\xA0line",
       "1st\tPlace\nNew\xA0Line"},
      {"  two  spaces ", "  TWO  SPACES ", "  two  spaces ", "  Two  Spaces "},
      {"stra\xDF"
       "e",
       "STRA\xDF"
       "E",
       "stra\xDF"
       "e",
       "Stra\xDF"
       "e"},
  };
  // Title case raises the first letter after white space and lowers the rest. The apostrophe in
  // "mcDonald's" and the digit in "1st" start no word, while tab, newline and 0xA0 do.
  for (const Case& c : cases) {
    Str s(c.text);
    EXPECT_EQ(Str(StringUCase(s)).text(), c.upper) << c.text;
    EXPECT_EQ(Str(StringLCase(s)).text(), c.lower) << c.text;
    EXPECT_EQ(Str(StringTitleCase(s)).text(), c.title) << c.text;
    EXPECT_EQ(s.text(), c.text) << "the argument is never changed";
  }
  // Null, the empty string, gives null for all three.
  EXPECT_EQ(StringUCase(nullptr), nullptr);
  EXPECT_EQ(StringLCase(nullptr), nullptr);
  EXPECT_EQ(StringTitleCase(nullptr), nullptr);
}

// Unlike the internal trims, these take the locale's white space: tab, CR, LF and 0xA0 as well as
// the space.
TEST_F(StringCase, TrimsRemoveTheLocalesWhiteSpace) {
  struct Case {
    const char *text, *both, *left, *right;
  } cases[] = {
      {" \t\r\nab c\xA0 ", "ab c", "ab c\xA0 ", " \t\r\nab c"},
      {"   ", "", "", ""},
      {"\xA0x", "x", "x", "\xA0x"},
      {"a", "a", "a", "a"},
  };
  // Each row gives the text and its results trimmed on both sides, on the left only and on the
  // right only.
  for (const Case& c : cases) {
    Str s(c.text);
    EXPECT_EQ(Str(runTrim(s)).text(), c.both) << c.text;
    EXPECT_EQ(Str(runLTrim(s)).text(), c.left) << c.text;
    EXPECT_EQ(Str(runRTrim(s)).text(), c.right) << c.text;
  }
  Str clean("clean");
  Str same(runTrim(clean));
  // With nothing to trim, the argument comes back itself, shared.
  EXPECT_EQ(same.get(), clean.get());
  EXPECT_EQ(runTrim(nullptr), nullptr);
}

// The three orders can disagree: for "abc" against "ABC", bytes give 1 since 0x61 > 0x41, while
// the locale with case puts lower case first and gives -1.
TEST_F(StringCase, ComparisonsByLocaleAndByBytes) {
  struct Case {
    const char *a, *b;
    int32_t ignoringCase, bytes, withCase;
  } cases[] = {
      {"abc", "ABC", 0, 1, -1},  // the locale sorts lower case first
      {"a", "B", -1, 1, -1},
      {"b", "A", 1, 1, 1},
      {"", "a", -1, -1, -1},
      {"", "", 0, 0, 0},
      {"abc", "abcd", -1, -1, -1},
      {"\xE9", "f", -1, 1, -1},  // é sorts with e; as a byte it is above f
      {"co-op", "coop", 1, -1, 1},
  };
  for (const Case& c : cases) {
    Str a(c.a), b(c.b);
    EXPECT_EQ(RuntimeStringCompare(a, b), c.ignoringCase) << c.a << " " << c.b;
    EXPECT_EQ(StringStrCompare(a, b, 0), c.bytes) << c.a << " " << c.b;
    EXPECT_EQ(StringStrCompare(a, b, 1), c.withCase) << c.a << " " << c.b;
    // Any mode other than 0 behaves as mode 1, as -5 shows.
    EXPECT_EQ(StringStrCompare(a, b, -5), c.withCase) << c.a << " " << c.b;
  }
}

}  // namespace
}  // namespace quil::testing
