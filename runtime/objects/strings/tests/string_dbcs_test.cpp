// The string functions in double-byte mode: run under the ja-JP locale (code
// page 932, see tests/unit/CMakeLists.txt), where a lead byte and its trail
// byte are one character. Trail bytes overlap ASCII: "表" is 95 5C and its
// trail is "\", "ア" is 83 41 and its trail is "A".
#include <string>

#include "runtime/core/entry_points.h"
#include "runtime/objects/strings/locale_tables.h"
#include "tests/support/string_test_support.h"

namespace quil::testing {
namespace {

// Characters of code page 932.
#define HYO "\x95\x5C"     // 表, trail "\"
#define KA_A "\x83\x41"    // ア, trail "A"
#define HIRA_A "\x82\xA0"  // あ
#define HIRA_I "\x82\xA2"  // い
#define FW_A "\x82\x60"    // Ａ, full-width
#define FW_B "\x82\x61"    // Ｂ
#define FW_a "\x82\x81"    // ａ
#define FW_b "\x82\x82"    // ｂ
#define IDEO_SPACE "\x81\x40"

class DoubleByteStrings : public StringTest {
 protected:
  static void SetUpTestSuite() {
    StringTest::SetUpTestSuite();
    ASSERT_TRUE(localeTables().doubleByte) << "run under LANG=ja_JP.UTF-8 (code page 932)";
  }
};

TEST_F(DoubleByteStrings, TheLocaleIsDoubleByte) {
  const LocaleTables& t = localeTables();
  int leads = 0;
  for (bool lead : t.lead) leads += lead;
  EXPECT_EQ(leads, 60);
  EXPECT_TRUE(t.lead[0x95]);
  EXPECT_FALSE(t.lead['\\']);
}

TEST_F(DoubleByteStrings, SearchesNeverMatchOnATrailByte) {
  struct Case {
    int32_t start;
    const char *text, *find;
    int32_t inStr;
  } cases[] = {
      {1, HYO "\\", "\\", 3},
      {2, HYO "\\", "\\", 3},  // a start on a trail byte moves to the next character
      {1, HYO, "\\", 0},
      {1, KA_A "a", "A", 3},             // case ignored, still not on the trail
      {1, "x" FW_A FW_B, FW_a FW_b, 2},  // full-width letters have case too
      {1, HIRA_A HIRA_I, HIRA_I, 3},
  };
  for (const Case& c : cases) {
    Str s(c.text), f(c.find);
    EXPECT_EQ(StringInStr(c.start, s, f), c.inStr) << c.text << " / " << c.find;
  }
  // InStrB compares bytes, whatever they mean.
  Str s(HYO "\\"), backslash("\\");
  EXPECT_EQ(StringInStrB(1, s, backslash), 2);
}

TEST_F(DoubleByteStrings, FieldsAndReplaceStepOverCharacters) {
  Str path("C:\\" HYO "\\a.txt"), backslash("\\"), slash("/");
  EXPECT_EQ(StringCountFields(path, backslash), 3);
  EXPECT_EQ(Str(StringNthField(path, backslash, 2)).text(), HYO);
  EXPECT_EQ(Str(StringNthField(path, backslash, 3)).text(), "a.txt");
  EXPECT_EQ(Str(StringReplaceAll(path, backslash, slash)).text(), "C:/" HYO "/a.txt");
  EXPECT_EQ(Str(StringReplace(path, backslash, slash)).text(), "C:/" HYO "\\a.txt");
  Str katakana(KA_A KA_A "a"), a("a"), x("x");
  EXPECT_EQ(Str(StringReplaceAll(katakana, a, x)).text(), KA_A KA_A "x");
  EXPECT_EQ(StringCountFields(katakana, a), 2);
}

TEST_F(DoubleByteStrings, CharacterPositionsCountPairsOnce) {
  Str s("a" HIRA_A HIRA_I "b");
  EXPECT_EQ(StringLen(s), 6);
  EXPECT_EQ(StringDBCSLen(s), 4);
  struct Case {
    const char* what;
    String* result;
    const char* expected;
  } cases[] = {
      {"Left 2", StringDBCSLeft(s, 2), "a" HIRA_A},
      {"Left 0", StringDBCSLeft(s, 0), ""},
      {"Right 2", StringDBCSRight(s, 2), HIRA_I "b"},
      {"Mid2 3", StringDBCSMid2(s, 3), HIRA_I "b"},
      {"Mid2 5", StringDBCSMid2(s, 5), ""},
      {"Mid3 2 2", StringDBCSMid3(s, 2, 2), HIRA_A HIRA_I},
      {"Mid3 0 2", StringDBCSMid3(s, 0, 2), "a"},
      {"Mid3 3 9", StringDBCSMid3(s, 3, 9), HIRA_I "b"},
      {"Chr", StringDBCSChr(0x82A0), HIRA_A},
      {"Chr A", StringDBCSChr(65), "A"},
  };
  for (const Case& c : cases) EXPECT_EQ(Str(c.result).text(), c.expected) << c.what;
  for (int32_t n : {4, 9}) {
    Str right(StringDBCSRight(s, n)), left(StringDBCSLeft(s, n));
    EXPECT_EQ(right.get(), s.get()) << n;
    EXPECT_EQ(left.get(), s.get()) << n;
  }
  Str mid(StringDBCSMid3(s, 1, 4));
  EXPECT_EQ(mid.get(), s.get());

  Str i(HIRA_I), b("B");
  EXPECT_EQ(StringDBCSInStr(1, s, i), 3);
  EXPECT_EQ(StringDBCSInStr(3, s, b), 4);
  EXPECT_EQ(StringDBCSInStr(4, s, i), 0);
  EXPECT_EQ(StringDBCSInStr(5, s, b), 0);
  EXPECT_EQ(StringDBCSInStr(2, s, nullptr), 2);

  Str hiragana(HIRA_A), lone("\x82"), letter("a");
  EXPECT_EQ(StringDBCSAsc(hiragana), 0x82A0);
  EXPECT_EQ(StringDBCSAsc(lone), 0x82);
  EXPECT_EQ(StringDBCSAsc(letter), 'a');
  EXPECT_EQ(StringAsc(hiragana), 0x82);
}

TEST_F(DoubleByteStrings, CaseAndTrimTreatPairsAsOneCharacter) {
  struct Case {
    const char *text, *upper, *lower, *title;
  } cases[] = {
      {"a" FW_b, "A" FW_B, "a" FW_b, "A" FW_b},
      {FW_A "B", FW_A "B", FW_a "b", FW_A "b"},
      {KA_A "a", KA_A "A", KA_A "a", KA_A "a"},  // the trail "A" is no letter
      {FW_a FW_b IDEO_SPACE FW_a, FW_A FW_B IDEO_SPACE FW_A, FW_a FW_b IDEO_SPACE FW_a,
       FW_A FW_b IDEO_SPACE FW_A},
  };
  for (const Case& c : cases) {
    Str s(c.text);
    EXPECT_EQ(Str(StringUCase(s)).text(), c.upper) << c.text;
    EXPECT_EQ(Str(StringLCase(s)).text(), c.lower) << c.text;
    EXPECT_EQ(Str(StringTitleCase(s)).text(), c.title) << c.text;
  }
  struct TrimCase {
    const char *text, *both, *left, *right;
  } trims[] = {
      {IDEO_SPACE " abc" IDEO_SPACE, "abc", "abc" IDEO_SPACE, IDEO_SPACE " abc"},
      {"abc\x81", "abc\x81", "abc\x81", "abc\x81"},  // a lone lead byte at the end
      {IDEO_SPACE, "", "", ""},
  };
  for (const TrimCase& c : trims) {
    Str s(c.text);
    EXPECT_EQ(Str(runTrim(s)).text(), c.both) << c.text;
    EXPECT_EQ(Str(runLTrim(s)).text(), c.left) << c.text;
    EXPECT_EQ(Str(runRTrim(s)).text(), c.right) << c.text;
  }
}

}  // namespace
}  // namespace quil::testing
