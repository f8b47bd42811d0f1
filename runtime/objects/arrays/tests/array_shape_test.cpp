// Making and shaping arrays: dimensions and their bounds, what is refused
// (negative sizes, a 21st dimension, one-index access to a multi-dimensional
// array, another element kind than the settled one, absent arrays), and
// Redim's own checks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "array_test_kinds.h"
#include "tests/support/array_variant_test_support.h"

namespace quil::testing {
namespace {

// Each test builds arrays through the runtime's C entry points and checks the bounds, stored
// counts and reports that result, collecting reports with takeReports after each call so that
// every expectation sees only the reports of the steps it covers. Refused bounds and dimensions
// give the OutOfBoundsException report, while misuse such as a wrong element kind, an
// out-of-sequence access or an absent array gives an assertion report whose text names
// commonruntime.
const std::vector<std::string> kOutOfBounds = {"raise OutOfBoundsException"};

// Builds the whole text the runtime reports for a failed assertion at the given place, so
// absent-array reports are compared in full rather than by a substring.
std::string assertion(const char* source, int32_t line) {
  char text[kFailedAssertionTextSize];
  formatFailedAssertion(text, 1, source, line);
  return text;
}

class ArrayShape : public ValueTest {};

TEST_F(ArrayShape, EachDimensionGetsTheBoundOfItsRange) {
  // The bound is second - first: 5..8 gives 3. A bound of INT32_MAX is refused while INT32_MAX - 1
  // is kept, and a refused range still adds one empty dimension.
  const struct {
    int32_t first, second;
    int32_t bound;  // the dimension's upper bound afterwards
    bool raises;
  } cases[] = {
      {0, 10, 10, false},       {0, 0, 0, false},
      {0, -1, -1, false},  // empty
      {5, 8, 3, false},    // second - first
      {0, -2, -1, true},   // a negative size is refused: added empty
      {10, 3, -1, true},        {INT32_MIN, INT32_MAX, -1, true},  // beyond any countable bound
      {0, INT32_MAX, -1, true}, {0, INT32_MAX - 1, INT32_MAX - 1, false},
  };
  for (const auto& c : cases) {
    // A fresh array has no dimension yet, so UBound already answers -1.
    Array* a = RuntimeCreateArray();
    EXPECT_EQ(RuntimeUBound(a), -1);
    // AddIndex hands back the array even when it refuses the range.
    EXPECT_EQ(RuntimeArrayCreateAddIndex(a, c.first, c.second), a);
    EXPECT_EQ(takeReports(), c.raises ? kOutOfBounds : std::vector<std::string>{})
        << c.first << ".." << c.second;
    EXPECT_EQ(a->dimensionCount, 1);
    EXPECT_EQ(RuntimeUBound(a), c.bound) << c.first << ".." << c.second;
    RuntimeDisposeIntArray(a);
  }
}

TEST_F(ArrayShape, ATwentyFirstDimensionIsRefused) {
  Array* a = RuntimeCreateArray();
  // Dimension d gets the bound d, so the twentieth has the bound 19.
  for (int32_t d = 0; d < 20; ++d) RuntimeArrayCreateAddIndex(a, 0, d);
  EXPECT_TRUE(takeReports().empty());
  RuntimeArrayCreateAddIndex(a, 0, 99);
  EXPECT_EQ(takeReports(), kOutOfBounds);
  // The refused dimension is not added, and the twenty kept stay as they were.
  EXPECT_EQ(a->dimensionCount, 20);
  EXPECT_EQ(a->upperBounds[19], 19);
  // All twenty can be walked.
  RuntimeArrayStartWriteAccess(a, 0);
  // The start call takes dimension 0, each add call takes one more, and the final read or write
  // takes the last, so this touches the last element of every dimension.
  for (int32_t d = 1; d < 19; ++d) RuntimeArrayAddWriteIndex(a, d);
  RuntimeWriteIntArray(a, 19, 42);
  RuntimeArrayStartReadAccess(a, 0);
  for (int32_t d = 1; d < 19; ++d) RuntimeArrayAddReadIndex(a, d);
  EXPECT_EQ(RuntimeReadIntArray(a, 19), 42);
  EXPECT_TRUE(takeReports().empty());
  RuntimeDisposeIntArray(a);
}

TEST_F(ArrayShape, OneIndexAccessToSeveralDimensionsRaises) {
  Array* a = dimArray({3, 3});
  // The write, the read and the sort each raise once, and the read gives the default; a stored
  // count of 0 shows the write kept nothing.
  RuntimeDirectWriteIntArray(a, 0, 5);
  EXPECT_EQ(RuntimeDirectReadIntArray(a, 0), 0);
  RuntimeIntArraySort(a);
  EXPECT_EQ(takeReports(), std::vector<std::string>(3, kOutOfBounds[0]));
  EXPECT_EQ(a->top.count, 0);
  RuntimeDisposeIntArray(a);
}

TEST_F(ArrayShape, AnotherElementKindThanTheSettledOneIsRefused) {
  Array* a = dimArray({3});
  // This first typed call settles the array as Double, so the later Integer write, String write
  // and Single read are refused with assertion reports rather than out-of-bounds ones.
  RuntimeDirectWriteDoubleArray(a, 0, 2.5);
  RuntimeDirectWriteIntArray(a, 1, 7);
  RuntimeDirectWriteStringArray(a, 1, nullptr);
  EXPECT_EQ(RuntimeDirectReadSingleArray(a, 0), 0.0);
  const std::vector<std::string> reported = takeReports();
  ASSERT_EQ(reported.size(), 3u);
  for (const std::string& r : reported) EXPECT_NE(r.find("commonruntime"), std::string::npos) << r;
  // Element 1 stays at the default because the refused Integer write stored nothing.
  EXPECT_EQ(RuntimeDirectReadDoubleArray(a, 0), 2.5);
  EXPECT_EQ(RuntimeDirectReadDoubleArray(a, 1), 0.0);
  RuntimeDisposeIntArray(a);
}

TEST_F(ArrayShape, AbsentArraysAreReportedWhereTheyAreMet) {
  const struct {
    const char* entry;
    void (*call)();
    int32_t line;
  } cases[] = {
      {"AddIndex", [] { RuntimeArrayCreateAddIndex(nullptr, 0, 1); }, 200},
      {"DirectReadSingle", [] { RuntimeDirectReadSingleArray(nullptr, 0); }, 879},
      {"DirectReadDouble", [] { RuntimeDirectReadDoubleArray(nullptr, 0); }, 904},
      {"DirectReadString", [] { RuntimeDirectReadStringArray(nullptr, 0); }, 930},
      {"DirectReadObject", [] { RuntimeDirectReadObjectArray(nullptr, 0); }, 959},
      {"DirectWriteSingle", [] { RuntimeDirectWriteSingleArray(nullptr, 0, 1); }, 1009},
      {"DirectWriteDouble", [] { RuntimeDirectWriteDoubleArray(nullptr, 0, 1); }, 1039},
      {"DirectWriteString", [] { RuntimeDirectWriteStringArray(nullptr, 0, nullptr); }, 1071},
      {"DirectWriteObject", [] { RuntimeDirectWriteObjectArray(nullptr, 0, nullptr); }, 1112},
      {"DirectReadInt", [] { RuntimeDirectReadIntArray(nullptr, 0); }, 144},
      {"DirectWriteInt", [] { RuntimeDirectWriteIntArray(nullptr, 0, 1); }, 160},
      {"UBound", [] { RuntimeUBound(nullptr); }, 86},
      {"StartReadAccess", [] { RuntimeArrayStartReadAccess(nullptr, 0); }, 176},
      {"AddWriteIndex", [] { RuntimeArrayAddWriteIndex(nullptr, 0); }, 185},
      {"Append", [] { RuntimeIntArrayAppend(nullptr, 1); }, 20},
      {"Redim", [] { RuntimeRedimIntArrayLevel(nullptr, 0, 1); }, 20},
  };
  for (const auto& c : cases) {
    c.call();
    EXPECT_EQ(takeReports(), std::vector<std::string>{assertion("commonruntime", c.line)})
        << c.entry;
  }
  // Every other entry point reports it too, and Dispose frees nothing.
  EXPECT_EQ(RuntimeUBound(nullptr), -1);
  RuntimeIntArrayAppend(nullptr, 1);
  RuntimeStringArraySort(nullptr);
  RuntimeArrayStartReadAccess(nullptr, 0);
  EXPECT_EQ(takeReports().size(), 4u);
  // Dispose of an absent array is quiet: it reports nothing.
  RuntimeDisposeStringArray(nullptr);
  EXPECT_TRUE(takeReports().empty());
}

TEST_F(ArrayShape, RedimChecksItsDimensionAndBound) {
  Array* a = dimArray({4, 4});
  // Stores 9 at [4][4], the last element of both dimensions, so the refused Redims below can be
  // seen to have kept it.
  RuntimeArrayStartWriteAccess(a, 4);
  RuntimeWriteIntArray(a, 4, 9);
  const struct {
    int32_t dimension, bound;
  } refused[] = {{2, 1}, {-1, 1}, {0, -2}, {1, INT32_MIN}, {0, INT32_MAX}};
  for (const auto& r : refused) {
    RuntimeRedimIntArrayLevel(a, r.dimension, r.bound);
    EXPECT_EQ(takeReports(), kOutOfBounds) << r.dimension << " " << r.bound;
  }
  EXPECT_EQ(a->upperBounds[0], 4);
  EXPECT_EQ(a->upperBounds[1], 4);
  RuntimeArrayStartReadAccess(a, 4);
  EXPECT_EQ(RuntimeReadIntArray(a, 4), 9);
  // Redim ends an access in progress.
  RuntimeArrayStartReadAccess(a, 4);
  // The Redim drops the started access, so the read after it is out of sequence: it is reported
  // once and answers 0.
  RuntimeRedimIntArrayLevel(a, 1, 8);
  EXPECT_EQ(RuntimeReadIntArray(a, 4), 0);
  const std::vector<std::string> reported = takeReports();
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_NE(reported[0].find("commonruntime"), std::string::npos);
  RuntimeDisposeIntArray(a);
}

}  // namespace
}  // namespace quil::testing
