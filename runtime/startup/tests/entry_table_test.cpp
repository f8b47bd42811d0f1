/*
 * Checks the fixed-size entry table and its lookup: filled rows come before empty ones, names
 * match in any letter case but only at their full length, the first of several rows sharing a
 * folded name wins, and the number routines behind some rows truncate and saturate as the cases
 * show.
 */
#include "runtime/startup/entry_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "runtime/core/entry_points.h"

namespace quil {
namespace {

// The length is passed explicitly, so the lookup compares exactly strlen(name) characters; near
// names one letter short or long are not found.
const EntryRow* find(const char* name) { return findEntryPoint(name, strlen(name)); }

TEST(EntryTable, HasFixedSizeAndFilledRowsFirst) {
  bool seenEmpty = false;
  for (size_t i = 0; i < kEntryTableRows; ++i) {
    const EntryRow& row = kEntryTable[i];
    if (!row.name) {
      seenEmpty = true;
      EXPECT_EQ(row.entry, nullptr);
      continue;
    }
    EXPECT_FALSE(seenEmpty) << "filled row " << i << " after an empty one";
    EXPECT_NE(row.entry, nullptr) << row.name;
    EXPECT_EQ(row.reserved1, 0u);
    EXPECT_EQ(row.reserved2, 0u);
  }
}

TEST(EntryTable, LookupIgnoresLetterCase) {
  for (const char* name : {"BitwiseXor", "BITWISEXOR", "bitwisexor", "bItWiSeXoR"}) {
    const EntryRow* row = find(name);
    ASSERT_NE(row, nullptr) << name;
    EXPECT_EQ(row->entry, reinterpret_cast<void*>(&BitwiseXor)) << name;
  }
}

TEST(EntryTable, UnknownAndNearNamesAreNotFound) {
  for (const char* name : {"", "Bitwise", "BitwiseXo", "BitwiseXorr", "Bitwise-Xor", " BitwiseXor"})
    EXPECT_EQ(find(name), nullptr) << '"' << name << '"';
}

TEST(EntryTable, EveryRowIsFoundAsTheFirstRowOfItsName) {
  std::set<std::string> seen;
  for (size_t i = 0; i < kEntryTableRows && kEntryTable[i].name; ++i) {
    std::string lower(kEntryTable[i].name);
    for (char& c : lower) c = char(tolower(c));
    const EntryRow* row = find(lower.c_str());
    ASSERT_NE(row, nullptr) << lower;
    // The first row of a folded name must be found itself; any later row with the same name must
    // lose to an earlier one.
    if (seen.insert(lower).second) {
      EXPECT_EQ(row, &kEntryTable[i]) << lower;
    } else {
      EXPECT_LT(row, &kEntryTable[i]) << lower;
    }
  }
}

TEST(EntryTable, NumberRoutinesFollowTheCConvention) {
  EXPECT_EQ(BitwiseAnd(0x0FF0, 0x00FF), 0x00F0);
  EXPECT_EQ(BitwiseOr(0x0F00, 0x00F0), 0x0FF0);
  EXPECT_EQ(BitwiseXor(-1, 0x0F0F0F0F), int32_t(0xF0F0F0F0));
  EXPECT_EQ(IntToFP(-7), -7.0);
  EXPECT_EQ(RuntimeSqrt(2.25), 1.5);
  struct Case {
    double in;
    int32_t out;
  } cases[] = {{2.9, 2},
               {-2.9, -2},
               {0.0, 0},
               {1e300, INT32_MAX},
               {-1e300, INT32_MIN},
               {2147483647.5, INT32_MAX},
               {-2147483648.0, INT32_MIN},
               {__builtin_nan(""), 0}};
  // FPToInt truncates toward zero, clamps values beyond the int32 range to its ends, and gives 0
  // for NaN; 2147483647.5 clamps to INT32_MAX and -2147483648.0 is exactly INT32_MIN.
  for (const Case& c : cases) EXPECT_EQ(FPToInt(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace quil
