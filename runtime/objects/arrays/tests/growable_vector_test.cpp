// The growable vector as the run-time's list of 32-bit values and as array
// storage: counts, zero-filled growth, geometric capacity, misuse reports
// and growth that cannot get memory.
#include "runtime/objects/arrays/growable_vector.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "tests/support/array_variant_test_support.h"

namespace quil {
namespace {

using testing::ValueTest;

class GrowableVectorTest : public ValueTest {};

// Copies the first count elements as 32-bit values, so it only fits vectors made with element size
// 4.
std::vector<int32_t> contents(GrowableVector* v) {
  return std::vector<int32_t>(vectorData<int32_t>(v), vectorData<int32_t>(v) + v->count);
}

TEST_F(GrowableVectorTest, ListOperationsKeepOrder) {
  GrowableVector* v = newVector(4);
  for (int32_t i = 1; i <= 5; ++i) listAppend(v, i * 10);  // 10 20 30 40 50
  listInsert(v, 0, 5);                                     // at the front
  listInsert(v, 3, 25);                                    // in the middle
  listInsert(v, v->count, 60);                             // at the end
  listRemove(v, 1);                                        // 10
  listPut(v, 0, 6);
  // Trace: 10 to 50, then 5 in front, 25 at index 3 (between 20 and 30), and 60 at count 7. Index
  // 1 (the 10) is then removed and index 0 is overwritten with 6.
  EXPECT_EQ(contents(v), (std::vector<int32_t>{6, 20, 25, 30, 40, 50, 60}));
  EXPECT_EQ(listGet<int32_t>(v, 6), 60);
  // A vector of 4-byte elements also round-trips a pointer value through listAppend and listGet.
  GrowableVector* pointers = newVector(4);
  listAppend(pointers, v);
  EXPECT_EQ(listGet<GrowableVector*>(pointers, 0), v);
  deleteVector(pointers);
  deleteVector(v);
}

TEST_F(GrowableVectorTest, GrowingZeroFillsWhatShrinkingLeftBehind) {
  GrowableVector v;
  initVector(&v, 8);
  ASSERT_TRUE(resizeVector(&v, 10));
  for (int32_t i = 0; i < 10; ++i) vectorData<double>(&v)[i] = i + 0.5;
  // Shrinking to 4 and then growing to 8 must not bring back 4.5 to 7.5: the regrown slots read 0.
  ASSERT_TRUE(resizeVector(&v, 4));
  ASSERT_TRUE(resizeVector(&v, 8));
  const std::vector<double> expected = {0.5, 1.5, 2.5, 3.5, 0, 0, 0, 0};
  EXPECT_EQ(std::vector<double>(vectorData<double>(&v), vectorData<double>(&v) + 8), expected);
  EXPECT_EQ(v.elementSize, 8);
  // Resizing to 0 succeeds and frees the storage, while a negative count is refused with false.
  ASSERT_TRUE(resizeVector(&v, 0));
  EXPECT_EQ(v.data, nullptr) << "an empty vector keeps no storage";
  EXPECT_FALSE(resizeVector(&v, -1));
  clearVector(&v);
}

TEST_F(GrowableVectorTest, AppendsGrowTheCapacityGeometrically) {
  GrowableVector v;
  initVector(&v, 4);
  std::set<int32_t> capacities;
  constexpr int32_t kAppends = 200000;
  for (int32_t i = 0; i < kAppends; ++i) {
    listAppend(&v, i);
    capacities.insert(v.capacity);
  }
  // 200000 appends within 20 distinct capacities means the storage grows by a factor.
  EXPECT_LE(capacities.size(), 20u) << "storage was reallocated for many appends";
  EXPECT_EQ(listGet<int32_t>(&v, kAppends - 1), kAppends - 1);
  // Removing most elements gives the surplus back.
  while (v.count > 10) listRemove(&v, v.count - 1);
  // Once down to 10 elements the capacity falls below 100, so removal shrinks the storage too.
  EXPECT_LT(v.capacity, 100);
  clearVector(&v);
}

TEST_F(GrowableVectorTest, MisuseIsReportedAndChangesNothing) {
  GrowableVector v;
  initVector(&v, 4);
  listAppend(&v, 7);
  struct Case {
    const char* what;
    void (*misuse)(GrowableVector*);
    int32_t line;
  };
  // Each misuse must leave exactly one failed-assertion report with area "array" and the listed
  // line value, and it must leave the single element 7 untouched. A get past the end also returns
  // 0.
  const Case cases[] = {
      {"get past the end", [](GrowableVector* x) { EXPECT_EQ(listGet<int32_t>(x, 1), 0); }, 67},
      {"put before the start", [](GrowableVector* x) { listPut(x, -1, 5); }, 67},
      {"insert past the end", [](GrowableVector* x) { listInsert(x, 2, 5); }, 131},
      {"remove past the end", [](GrowableVector* x) { listRemove(x, 1); }, 167},
  };
  for (const Case& c : cases) {
    c.misuse(&v);
    char expected[kFailedAssertionTextSize];
    formatFailedAssertion(expected, 1, "array", c.line);
    EXPECT_EQ(takeReports(), std::vector<std::string>{expected}) << c.what;
    EXPECT_EQ(contents(&v), std::vector<int32_t>{7}) << c.what;
  }
  GrowableVector wide;
  initVector(&wide, 8);
  // vectorInsert refuses a vector of element size 8, returning nil and leaving one report.
  EXPECT_EQ(vectorInsert(&wide, 1), nullptr);
  char expected[kFailedAssertionTextSize];
  formatFailedAssertion(expected, 1, "array", 156);
  EXPECT_EQ(takeReports(), std::vector<std::string>{expected});
  clearVector(&v);
}

// A system heap that refuses everything: large storage comes from it.
void* refuse(uint32_t, void*) { return nullptr; }
void neverCalled(void*, void*) { ADD_FAILURE() << "nothing was taken from this heap"; }

TEST_F(GrowableVectorTest, GrowthWithoutMemoryLeavesTheVectorAsItWas) {
  GrowableVector v;
  initVector(&v, 4);
  for (int32_t i = 0; i < 20; ++i) listAppend(&v, i);
  const uint8_t* data = v.data;
  // The refusing heap is in place only around the one resize. The real heap is restored before any
  // check, so the test's own allocations still work.
  const SystemHeap real = setBlockAllocatorSystemHeap(SystemHeap{&refuse, &neverCalled, nullptr});
  const bool grown = resizeVector(&v, 100000);
  setBlockAllocatorSystemHeap(real);
  EXPECT_FALSE(grown);
  // A failed grow keeps count 20, the same storage block and its contents.
  EXPECT_EQ(v.count, 20);
  EXPECT_EQ(v.data, data);
  EXPECT_EQ(listGet<int32_t>(&v, 19), 19);
  // A count whose bytes no request can hold is refused the same way.
  GrowableVector wide;
  initVector(&wide, 8);
  // 0x7FFFFFFF elements of 8 bytes is about 16 GiB, more than a 32-bit byte count holds. So the
  // resize returns false and the count stays 0.
  EXPECT_FALSE(resizeVector(&wide, 0x7FFFFFFF));
  EXPECT_EQ(wide.count, 0);
  clearVector(&v);
}

}  // namespace
}  // namespace quil
