/*
 * Checks the fold table and compareFolded. Every ASCII lower-case letter must fold to its
 * upper-case form and every other ASCII byte must stay as it is. A few upper-half bytes must fold
 * as listed. Comparison must ignore case and put a prefix before the longer name.
 */
#include "runtime/base/case_fold.h"

#include <gtest/gtest.h>

#include <cstring>

namespace quil {
namespace {

TEST(CaseFold, LettersFoldToUpperCaseAndOthersStay) {
  for (int c = 0; c < 128; ++c) {
    const int want = (c >= 'a' && c <= 'z') ? c - 32 : c;
    EXPECT_EQ(foldCase(uint8_t(c)), want) << "byte " << c;
  }
  EXPECT_EQ(foldCase(0x8A), 0x80);  // upper-half pairs
  EXPECT_EQ(foldCase(0xF5), 0x49);
  EXPECT_EQ(foldCase(0xE7), 0xE7);  // an upper-case partner maps to itself
}

TEST(CaseFold, CompareIgnoresCaseAndOrdersPrefixesFirst) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {
      {"RuntimeInit", "runtimeinit", 0},
      {"RUNTIMEINIT", "RuntimeInit", 0},
      {"Runtime", "RuntimeInit", -1},
      {"RuntimeInit", "Runtime", 1},
      {"abc", "abd", -1},
      {"", "", 0},
      {"a_b", "A_B", 0},
      {"Run-timeInit", "RuntimeInit", -1},
  };
  for (const Case& c : cases) {
    const int r = compareFolded(c.a, strlen(c.a), c.b, strlen(c.b));
    // Only the sign of the result is compared, because compareFolded promises just less than zero,
    // zero or more than zero.
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
  }
}

}  // namespace
}  // namespace quil
