// Searching, replacing and fields in a single-byte locale (en-US under
// Wine: code page 1252), and Boyer-Moore against the plain scan.
#include <atomic>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "runtime/core/entry_points.h"
#include "runtime/objects/strings/text_search.h"
#include "tests/support/string_test_support.h"

namespace quil::testing {
namespace {

using StringSearch = StringTest;

struct SearchCase {
  int32_t start;
  const char *text, *find;
  int32_t inStr, inStrB;
};

// Each row gives a 1-based start, a text and a find, then the expected result of StringInStr
// (letters compared ignoring case) and of StringInStrB (bytes compared exactly), with 0 for no
// match. A start of 0 or below searches from the first byte, so {-9, "abcabc", "bc"} gives 2. A
// start with no room left gives 0: {6, "abcabc", "bc"} leaves only "c". An empty find returns the
// start unchanged, even -7, unless the text is empty, which gives 0 first.
TEST_F(StringSearch, InStrIgnoresCaseAndInStrBComparesBytes) {
  const SearchCase cases[] = {
      {1, "Hello", "LL", 3, 0},
      {1, "Hello", "ll", 3, 3},
      {5, "abc", "", 5, 5},  // empty find: start itself
      {-7, "abc", "", -7, -7},
      {1, "", "a", 0, 0},
      {1, "", "", 0, 0},  // empty text first
      {0, "abcabc", "bc", 2, 2},
      {-9, "abcabc", "bc", 2, 2},
      {3, "abcabc", "bc", 5, 5},
      {5, "abcabc", "bc", 5, 5},
      {6, "abcabc", "bc", 0, 0},
      {7, "abcabc", "c", 0, 0},
      {1, "ab", "abc", 0, 0},
      {2, "abc", "abc", 0, 0},
      {1, "\xC9t\xE9", "\xE9T\xC9", 1, 0},  // letters of the code page's upper half
      {1,
       "Stra\xDF"
       "e",
       "SS", 0, 0},  // sharp s has no one-byte upper case
  };
  for (const SearchCase& c : cases) {
    Str s(c.text), f(c.find);
    // The streamed start, text and find name the failing row, since the loop itself gives no row
    // number.
    EXPECT_EQ(StringInStr(c.start, s, f), c.inStr) << c.start << " " << c.text << " " << c.find;
    EXPECT_EQ(StringInStrB(c.start, s, f), c.inStrB) << c.start << " " << c.text << " " << c.find;
  }
  // Zero bytes are bytes like any other.
  Str zeros(std::string("a\0b\0c", 5)), zc(std::string("\0c", 2));
  // "a\0b\0c" holds "\0c" at byte 4, so the stored length bounds the search and a zero byte does
  // not end it.
  EXPECT_EQ(StringInStrB(1, zeros, zc), 4);
  EXPECT_EQ(StringInStr(1, zeros, zc), 4);
}

TEST_F(StringSearch, BoyerMooreFindsWhatThePlainScanFinds) {
  // The fixed seed replays the same 3000 rounds on every run, so a failing haystack can be
  // reproduced.
  std::mt19937 random(20240601);
  for (int round = 0; round < 3000; ++round) {
    // Small alphabets make many near misses and overlapping occurrences.
    const int alphabet = 2 + int(random() % 4);
    auto text = [&](size_t n) {
      std::string t(n, 'a');
      for (char& ch : t) ch = char('a' + random() % alphabet);
      return t;
    };
    const std::string hay = text(1 + random() % 400);
    std::string find = text(1 + random() % 12);
    // In about one round in three the find is cut from the haystack itself, so at least one match
    // is certain and near-repeats are likely.
    if (random() % 3 == 0 && hay.size() > 20)
      find = hay.substr(random() % (hay.size() - 12), 5 + random() % 8);
    const auto* h = reinterpret_cast<const uint8_t*>(hay.data());
    const auto* f = reinterpret_cast<const uint8_t*>(find.data());
    const int32_t n = int32_t(hay.size()), m = int32_t(find.size());
    const BoyerMoore bm(f, m);
    // Starts advance by 1 to 37 bytes and can reach n itself, where a find of one or more bytes
    // cannot fit and every search must give -1.
    for (int32_t from = 0; from <= n; from += 1 + int32_t(random() % 37)) {
      const int32_t plain = findBytes(h, n, f, m, from);
      ASSERT_EQ(bm.find(h, n, from), plain) << hay << " / " << find << " from " << from;
      const size_t expected = hay.find(find, size_t(from));
      // std::string::find is a third answer that does not depend on this code; npos maps to -1.
      ASSERT_EQ(plain, expected == std::string::npos ? -1 : int32_t(expected));
      // Through the entry point (which switches on length and span).
      Str s(hay), fs(find);
      // The entry point takes a 1-based start and returns 0 for no match, so plain + 1 covers both
      // outcomes: -1 becomes 0.
      ASSERT_EQ(StringInStrB(from + 1, s, fs), plain + 1);
    }
  }
}

// Rows give the text, find and replacement, then the result after replacing the first match and
// after replacing all of them. Matching ignores case, so "hello" also replaces "HELLO", and each
// search resumes after the inserted text. "aaa" with "a" -> "aa" therefore gives six letters, not
// an endless loop.
TEST_F(StringSearch, ReplaceFirstAndAllIgnoringCase) {
  struct Case {
    const char *text, *find, *with;
    const char *first, *all;
  } cases[] = {
      {"aaa", "a", "aa", "aaaa", "aaaaaa"},
      {"Hello hello HELLO", "hello", "bye", "bye hello HELLO", "bye bye bye"},
      {"abcabc", "B", "", "acabc", "acac"},
      {"aaaa", "aa", "b", "baa", "bb"},  // occurrences never overlap
      {"xyz", "q", "r", "xyz", "xyz"},
      {"abc", "", "r", "abc", "abc"},
      {"", "a", "b", "", ""},
      {"a", "A", "", "", ""},
      {"abc", "abcd", "x", "abc", "abc"},
      {"a.b.c", ".", "::", "a::b.c", "a::b::c"},
  };
  for (const Case& c : cases) {
    Str s(c.text), f(c.find), w(c.with);
    EXPECT_EQ(Str(StringReplace(s, f, w)).text(), c.first) << c.text << " " << c.find;
    EXPECT_EQ(Str(StringReplaceAll(s, f, w)).text(), c.all) << c.text << " " << c.find;
  }
  // Nothing to replace: the argument itself comes back.
  Str s("unchanged"), f("zz"), w("y");
  // When nothing matches, both calls must return the argument's own record. s.count() is then 3:
  // one for s, one each for same and same1.
  Str same(StringReplaceAll(s, f, w)), same1(StringReplace(s, f, w));
  EXPECT_EQ(same.get(), s.get());
  EXPECT_EQ(same1.get(), s.get());
  EXPECT_EQ(s.count(), 3);
}

// 20000 commas become 20000 replacements in a 60000-byte text, checked byte for byte against the
// expected result.
TEST_F(StringSearch, ReplaceAllGrowsLinearlyWithManyOccurrences) {
  std::string text, expected;
  for (int i = 0; i < 20000; ++i) {
    text += "ab,";
    expected += "ab<sep>";
  }
  Str s(text), f(","), w("<sep>");
  EXPECT_EQ(Str(StringReplaceAll(s, f, w)).text(), expected);
}

// Each thread k has a different replacement (k + 1 copies of 'a' + k) and a different text length.
// Any result from another thread's call therefore differs from its own expected text, and the
// mismatch is counted.
TEST_F(StringSearch, ReplaceAllInSeveralThreadsAtOnce) {
  // Threads run compiled code concurrently; each replaces in its own text,
  // and storage shared between calls would mix their results.
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int k = 0; k < 4; ++k) {
    threads.emplace_back([k, &wrong] {
      const std::string with(size_t(k + 1), char('a' + k));
      std::string text, expected;
      // Thread 1 builds 1000 "x," pairs and expects "xbb" repeated 1000 times.
      for (int i = 0; i < 500 * (k + 1); ++i) {
        text += "x,";
        expected += "x" + with;
      }
      Str s(text), f(","), w(with);
      for (int round = 0; round < 200; ++round) {
        if (Str(StringReplaceAll(s, f, w)).text() != expected) ++wrong;
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(wrong.load(), 0);
}

// Rows give the text, the separator, the expected field count, a 1-based index and the field at
// that index. The separator matches ignoring case, so "x" splits "1x2X3". Adjacent separators
// leave empty fields: "a--b----c" has four fields, and the third is empty. Empty text has 0
// fields. An index of 0, a negative index or an index past the last field gives "".
TEST_F(StringSearch, FieldsCountAndSelectIgnoringCase) {
  struct Case {
    const char *text, *sep;
    int32_t count;
    int32_t index;
    const char* field;
  } cases[] = {
      {"a,b,,c", ",", 4, 3, ""},
      {"a,b,,c", ",", 4, 4, "c"},
      {"a,b", ",", 2, 5, ""},
      {"a,b", ",", 2, 1, "a"},
      {"a,b", ",", 2, 0, ""},
      {"a,b", ",", 2, -1, ""},
      {"", ",", 0, 1, ""},
      {"abc", "", 1, 1, ""},
      {"abc", ",", 1, 1, "abc"},
      {"1x2X3", "x", 3, 3, "3"},
      {"oneANDtwoandthree", "And", 3, 2, "two"},
      {"a--b----c", "--", 4, 3, ""},
      {",", ",", 2, 2, ""},
      {"a, b", ", ", 2, 2, "b"},
  };
  for (const Case& c : cases) {
    Str s(c.text), sep(c.sep);
    EXPECT_EQ(StringCountFields(s, sep), c.count) << c.text << " " << c.sep;
    EXPECT_EQ(Str(StringNthField(s, sep, c.index)).text(), c.field)
        << c.text << " " << c.sep << " " << c.index;
  }
  // A single field equal to the whole text is the text itself.
  Str whole("abc"), comma(",");
  Str field(StringNthField(whole, comma, 1));
  // StringNthField must return the argument's own record, not a copy, when the field is the whole
  // text.
  EXPECT_EQ(field.get(), whole.get());
}

}  // namespace
}  // namespace quil::testing
