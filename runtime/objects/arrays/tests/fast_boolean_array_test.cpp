// Fast Boolean arrays: one byte per element behind a storage block that
// compiled code holds; bounds, refused negative sizes, insertion at the
// count (an append), and the storage block staying put while it grows.
#include "runtime/objects/arrays/fast_boolean_array.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/core/entry_points.h"
#include "tests/support/array_variant_test_support.h"

namespace quil::testing {
namespace {

// The report one raised OutOfBoundsException leaves for takeReports. It is expected after every
// refused bound, index or size.
const std::vector<std::string> kOutOfBounds = {"raise OutOfBoundsException"};

class FastBooleanArray : public ValueTest {
 protected:
  // Renders elements 0 through the upper bound as '1' or '0'. An empty array (UBound -1) gives "",
  // and a bound of 4 gives five characters.
  static std::string bits(BooleanArray* a) {
    std::string s;
    for (int32_t i = 0; i <= RuntimeFastArrayUBound(a); ++i)
      s += RuntimeFastReadBoolArray(a, i) ? '1' : '0';
    return s;
  }
};

TEST_F(FastBooleanArray, CreationAndBounds) {
  // A bound b of -1 or more gives upper bound b. Any bound below -1 raises and leaves an empty
  // array with upper bound -1.
  const struct {
    int32_t bound;
    int32_t ubound;
    bool raises;
  } cases[] = {
      {-1, -1, false}, {0, 0, false}, {10, 10, false}, {-2, -1, true}, {INT32_MIN, -1, true}};
  for (const auto& c : cases) {
    BooleanArray* a = RuntimeCreateFastBooleanArray(c.bound);
    EXPECT_EQ(takeReports(), c.raises ? kOutOfBounds : std::vector<std::string>{}) << c.bound;
    EXPECT_EQ(RuntimeFastArrayUBound(a), c.ubound) << c.bound;
    // Fresh storage reads as all false.
    EXPECT_EQ(bits(a), std::string(size_t(c.ubound + 1), '0'));
    // The block reserves at least four spare bytes past the count: bound 10 holds 11 elements in a
    // size of at least 15.
    EXPECT_GE(a->size, c.ubound + 5);
    RuntimeDisposeFastBooleanArray(a);
  }
}

TEST_F(FastBooleanArray, ReadsAndWritesInsideTheBound) {
  BooleanArray* a = RuntimeCreateFastBooleanArray(4);
  RuntimeFastWriteBoolArray(a, 0, 1);
  RuntimeFastWriteBoolArray(a, 4, -1);   // any nonzero value is true
  RuntimeFastWriteBoolArray(a, 2, 256);  // even one whose low byte is 0
  EXPECT_EQ(bits(a), "10101");
  // Each index outside 0..4 raises once on the write and again on the read, and the read yields 0.
  for (int32_t index : {-1, 5, INT32_MAX}) {
    RuntimeFastWriteBoolArray(a, index, 1);
    EXPECT_EQ(takeReports(), kOutOfBounds) << index;
    EXPECT_EQ(RuntimeFastReadBoolArray(a, index), 0);
    EXPECT_EQ(takeReports(), kOutOfBounds) << index;
  }
  // The refused writes left every element as it was.
  EXPECT_EQ(bits(a), "10101");
  RuntimeDisposeFastBooleanArray(a);
}

TEST_F(FastBooleanArray, AppendInsertRemoveAndRedim) {
  // Steps share one array, so each expected string follows from the last. Index 5 on a count of 4
  // is refused and "1101" stays; redim to 5 gives six elements, "101000"; regrowing "10" to bound
  // 3 gives "1000", not the old bits.
  BooleanArray* a = RuntimeCreateFastBooleanArray(-1);
  const struct {
    const char* step;
    void (*run)(BooleanArray*);
    const char* after;
    bool raises;
  } steps[] = {
      {"append 1", [](BooleanArray* x) { RuntimeFastBooleanArrayAppend(x, 1); }, "1", false},
      {"append 0", [](BooleanArray* x) { RuntimeFastBooleanArrayAppend(x, 0); }, "10", false},
      {"insert 1 at 1", [](BooleanArray* x) { RuntimeFastBooleanArrayInsert(x, 1, 1); }, "110",
       false},
      {"insert at the count appends",
       [](BooleanArray* x) { RuntimeFastBooleanArrayInsert(x, 3, 1); }, "1101", false},
      {"insert past the count", [](BooleanArray* x) { RuntimeFastBooleanArrayInsert(x, 5, 1); },
       "1101", true},
      {"insert before 0", [](BooleanArray* x) { RuntimeFastBooleanArrayInsert(x, -1, 1); }, "1101",
       true},
      {"remove 0", [](BooleanArray* x) { RuntimeFastBooleanArrayRemove(x, 0); }, "101", false},
      {"remove at the count", [](BooleanArray* x) { RuntimeFastBooleanArrayRemove(x, 3); }, "101",
       true},
      {"redim larger", [](BooleanArray* x) { RuntimeRedimFastBoolArray(x, 5); }, "101000", false},
      {"redim smaller", [](BooleanArray* x) { RuntimeRedimFastBoolArray(x, 1); }, "10", false},
      {"grow again: no stale bits", [](BooleanArray* x) { RuntimeRedimFastBoolArray(x, 3); },
       "1000", false},
      {"redim below -1", [](BooleanArray* x) { RuntimeRedimFastBoolArray(x, -2); }, "1000", true},
      {"redim empty", [](BooleanArray* x) { RuntimeRedimFastBoolArray(x, -1); }, "", false},
      {"remove from empty", [](BooleanArray* x) { RuntimeFastBooleanArrayRemove(x, 0); }, "", true},
      {"insert into empty", [](BooleanArray* x) { RuntimeFastBooleanArrayInsert(x, 0, 1); }, "1",
       false},
  };
  for (const auto& s : steps) {
    s.run(a);
    EXPECT_EQ(takeReports(), s.raises ? kOutOfBounds : std::vector<std::string>{}) << s.step;
    EXPECT_EQ(bits(a), s.after) << s.step;
  }
  RuntimeDisposeFastBooleanArray(a);
}

TEST_F(FastBooleanArray, ManyAppendsKeepTheBlockAndGrowItGeometrically) {
  BooleanArray* a = RuntimeCreateFastBooleanArray(-1);
  int reallocations = 0;
  // a->data is the storage pointer compiled code holds, and each append that moves it counts as
  // one reallocation.
  for (int32_t i = 0; i < 100000; ++i) {
    const uint8_t* before = a->data;
    RuntimeFastBooleanArrayAppend(a, i % 3 == 0);
    reallocations += a->data != before;
  }
  EXPECT_EQ(RuntimeFastArrayUBound(a), 99999);
  // At most 20 moves for 100000 appends means the capacity grows by a factor each time, not by a
  // fixed step.
  EXPECT_LE(reallocations, 20);
  // Spot checks that the first elements and the last one still hold i % 3 == 0 after all the
  // moves.
  for (int32_t i : {0, 1, 2, 3, 99999}) EXPECT_EQ(RuntimeFastReadBoolArray(a, i), i % 3 == 0) << i;
  RuntimeDisposeFastBooleanArray(a);
}

TEST_F(FastBooleanArray, AbsentArraysAreReported) {
  // Each of the three calls on nil leaves one report that mentions commonruntime; UBound gives -1
  // and the read gives 0.
  EXPECT_EQ(RuntimeFastArrayUBound(nullptr), -1);
  EXPECT_EQ(RuntimeFastReadBoolArray(nullptr, 0), 0);
  RuntimeFastBooleanArrayAppend(nullptr, 1);
  const std::vector<std::string> reported = takeReports();
  ASSERT_EQ(reported.size(), 3u);
  for (const std::string& r : reported) EXPECT_NE(r.find("commonruntime"), std::string::npos) << r;
  // Disposing nil reports nothing.
  RuntimeDisposeFastBooleanArray(nullptr);
  EXPECT_TRUE(takeReports().empty());
}

}  // namespace
}  // namespace quil::testing
