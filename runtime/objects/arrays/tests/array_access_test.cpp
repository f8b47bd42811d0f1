// Element access and list operations, the same tables of cases for every
// element kind: direct reads and writes inside and outside the bound, lazy
// storage that reads allocate nothing for, the multi-index cursor, and
// Append, Insert and Remove moving elements.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "array_test_kinds.h"
#include "tests/support/array_variant_test_support.h"

namespace quil::testing {
namespace {

const std::vector<std::string> kOutOfBounds = {"raise OutOfBoundsException"};

template <class K>
class ArrayElements : public ValueTest {
 protected:
  using Value = typename K::Value;
  void TearDown() override {
    owned_.clear();
    ValueTest::TearDown();
  }
  Value value(int i) { return K::make(owned_, i); }
  // Reads through a direct read and lets the reference go.
  Value at(Array* a, int32_t i) {
    const Value v = K::directRead(a, i);
    K::dropResult(v);
    return v;
  }
  Value at3(Array* a, int32_t i, int32_t j, int32_t k) {
    RuntimeArrayStartReadAccess(a, i);
    RuntimeArrayAddReadIndex(a, j);
    const Value v = K::read(a, k);
    K::dropResult(v);
    return v;
  }
  void put3(Array* a, int32_t i, int32_t j, int32_t k, Value v) {
    RuntimeArrayStartWriteAccess(a, i);
    RuntimeArrayAddWriteIndex(a, j);
    K::write(a, k, v);
  }
  Owned owned_;
};

using Kinds = ::testing::Types<IntegerKind, SingleKind, DoubleKind, StringKind, ObjectKind>;
struct KindNames {
  template <class K>
  static std::string GetName(int) {
    return K::kName;
  }
};
TYPED_TEST_SUITE(ArrayElements, Kinds, KindNames);

TYPED_TEST(ArrayElements, DirectAccessInsideAndOutsideTheBound) {
  using K = TypeParam;
  Array* a = dimArray({10});
  const uint32_t bytes = blockAllocatorBytesInUse();
  EXPECT_EQ(this->at(a, 10), K::none());
  EXPECT_EQ(this->at(a, 0), K::none());
  EXPECT_EQ(blockAllocatorBytesInUse(), bytes) << "a read past the stored elements allocated";
  EXPECT_EQ(a->top.data, nullptr);

  const struct {
    int32_t index;
    bool inside;
  } cases[] = {{3, true},   {0, true},          {10, true},        {-1, false},
               {11, false}, {INT32_MIN, false}, {INT32_MAX, false}};
  int n = 0;
  for (const auto& c : cases) {
    const auto v = this->value(++n);
    const int32_t countBefore = a->top.count;
    K::directWrite(a, c.index, v);
    if (c.inside) {
      EXPECT_TRUE(this->takeReports().empty()) << c.index;
      EXPECT_EQ(this->at(a, c.index), K::stored(v)) << c.index;
    } else {
      EXPECT_EQ(this->takeReports(), kOutOfBounds) << c.index;
      EXPECT_EQ(a->top.count, countBefore) << "stored out of bounds at " << c.index;
      EXPECT_EQ(this->at(a, c.index), K::none());
      EXPECT_EQ(this->takeReports(), kOutOfBounds) << c.index;
    }
  }
  // The first write (index 3) grew the storage up to the bound, not past.
  EXPECT_EQ(a->top.count, 11);
  K::dispose(a);

  Array* b = dimArray({40});
  K::directWrite(b, 3, this->value(1));
  EXPECT_EQ(b->top.count, 19) << "a write grows the storage 16 past the index";
  K::dispose(b);
}

TYPED_TEST(ArrayElements, MultiIndexCursorWalksOneDimensionPerCall) {
  using K = TypeParam;
  Array* a = dimArray({2, 3, 4});
  const uint32_t bytes = blockAllocatorBytesInUse();
  EXPECT_EQ(this->at3(a, 2, 3, 4), K::none());
  EXPECT_EQ(blockAllocatorBytesInUse(), bytes) << "a read of nothing stored allocated";

  const auto v1 = this->value(1), v2 = this->value(2), v3 = this->value(3);
  this->put3(a, 1, 2, 3, v1);
  this->put3(a, 2, 3, 4, v2);
  this->put3(a, 0, 0, 0, v3);
  EXPECT_EQ(this->at3(a, 1, 2, 3), K::stored(v1));
  EXPECT_EQ(this->at3(a, 2, 3, 4), K::stored(v2));
  EXPECT_EQ(this->at3(a, 0, 0, 0), K::stored(v3));
  for (const auto& [i, j, k] :
       std::vector<std::tuple<int, int, int>>{{1, 2, 2}, {1, 1, 3}, {0, 3, 4}, {2, 0, 4}})
    EXPECT_EQ(this->at3(a, i, j, k), K::none()) << i << j << k;

  // The last vector holds exactly index + 1 elements of the kind's size.
  GrowableVector* row = vectorData<GrowableVector*>(vectorData<GrowableVector*>(&a->top)[1])[2];
  EXPECT_EQ(row->count, 4);
  EXPECT_EQ(row->elementSize, int32_t(K::kKind == ElementKind::kDouble ? 8 : 4));

  // An index outside its own dimension's bound raises once; the rest of
  // that access stores nothing, and the next access works.
  const std::vector<std::tuple<int, int, int>> outside = {
      {3, 0, 0}, {-1, 0, 0}, {0, 4, 0}, {0, 0, 5}, {1, 2, -1}};
  for (const auto& [i, j, k] : outside) {
    this->put3(a, i, j, k, this->value(9));
    EXPECT_EQ(this->takeReports(), kOutOfBounds) << i << j << k;
    EXPECT_EQ(this->at3(a, i, j, k), K::none());
    EXPECT_EQ(this->takeReports(), kOutOfBounds) << i << j << k;
  }
  EXPECT_EQ(this->at3(a, 1, 2, 3), K::stored(v1));
  EXPECT_EQ(row->count, 4);

  // Calls out of sequence are reported and read nothing.
  const auto misused = K::read(a, 0);  // no start
  K::dropResult(misused);
  EXPECT_EQ(misused, K::none());
  RuntimeArrayStartReadAccess(a, 1);
  const auto early = K::read(a, 3);  // the middle index is missing
  K::dropResult(early);
  EXPECT_EQ(early, K::none());
  const std::vector<std::string> reported = this->takeReports();
  ASSERT_EQ(reported.size(), 2u);
  for (const std::string& r : reported) EXPECT_NE(r.find("commonruntime"), std::string::npos) << r;
  K::dispose(a);
}

// One step of a list-operation table: 'a'ppend, 'i'nsert or 'r'emove; the
// contents afterwards as value numbers (0: the default).
struct ListStep {
  char op;
  int32_t index;
  int value;
  std::vector<int> after;
  bool raises;
};

TYPED_TEST(ArrayElements, AppendInsertAndRemoveMoveElements) {
  using K = TypeParam;
  Array* a = dimArray({-1});
  std::vector<typename K::Value> values(10);
  for (int i = 1; i < 10; ++i) values[i] = this->value(i);
  values[0] = K::none();
  const ListStep steps[] = {
      {'a', 0, 1, {1}, false},
      {'a', 0, 2, {1, 2}, false},
      {'i', 0, 3, {3, 1, 2}, false},
      {'i', 2, 4, {3, 1, 4, 2}, false},
      {'i', 3, 5, {3, 1, 4, 5, 2}, false},
      {'i', 5, 6, {3, 1, 4, 5, 2}, true},  // upper bound + 1: Append's job
      {'i', -1, 6, {3, 1, 4, 5, 2}, true},
      {'r', 0, 0, {1, 4, 5, 2}, false},
      {'r', 3, 0, {1, 4, 5}, false},
      {'r', 3, 0, {1, 4, 5}, true},
      {'r', -1, 0, {1, 4, 5}, true},
      {'r', 1, 0, {1, 5}, false},
      {'a', 0, 7, {1, 5, 7}, false},
  };
  for (const ListStep& s : steps) {
    const std::string what = std::string(1, s.op) + " " + std::to_string(s.index);
    if (s.op == 'a') K::append(a, values[s.value]);
    if (s.op == 'i') K::insert(a, s.index, values[s.value]);
    if (s.op == 'r') K::remove(a, s.index);
    EXPECT_EQ(this->takeReports(), s.raises ? kOutOfBounds : std::vector<std::string>{}) << what;
    ASSERT_EQ(RuntimeUBound(a), int32_t(s.after.size()) - 1) << what;
    for (size_t i = 0; i < s.after.size(); ++i)
      EXPECT_EQ(this->at(a, int32_t(i)), K::stored(values[s.after[i]])) << what << " element " << i;
  }
  K::dispose(a);
}

TYPED_TEST(ArrayElements, ListOperationsBeyondTheStoredElements) {
  using K = TypeParam;
  const auto v = this->value(1), w = this->value(2);
  // Append stores everything up to the new bound (defaults before it).
  Array* a = dimArray({5});
  K::append(a, v);
  EXPECT_EQ(RuntimeUBound(a), 6);
  EXPECT_EQ(a->top.count, 7);
  EXPECT_EQ(this->at(a, 6), K::stored(v));
  EXPECT_EQ(this->at(a, 5), K::none());
  K::dispose(a);

  // Insert past the stored elements grows the storage to the index first.
  Array* b = dimArray({40});
  K::directWrite(b, 0, v);  // stores 16 elements
  K::insert(b, 30, w);
  EXPECT_EQ(RuntimeUBound(b), 41);
  EXPECT_EQ(this->at(b, 0), K::stored(v));
  EXPECT_EQ(this->at(b, 30), K::stored(w));
  EXPECT_EQ(this->at(b, 31), K::none());
  // Remove past the stored elements only lowers the bound.
  const int32_t stored = b->top.count;
  K::remove(b, 35);
  EXPECT_EQ(RuntimeUBound(b), 40);
  EXPECT_EQ(b->top.count, stored);
  EXPECT_EQ(this->at(b, 30), K::stored(w));
  K::dispose(b);

  // The list operations are one-dimensional.
  Array* c = dimArray({3, 3});
  K::append(c, v);
  K::insert(c, 0, v);
  EXPECT_EQ(this->takeReports(), std::vector<std::string>(2, kOutOfBounds[0]));
  EXPECT_EQ(c->top.count, 0);
  K::dispose(c);
}

TYPED_TEST(ArrayElements, ElementSizeIsSettledByTheFirstTypedCall) {
  using K = TypeParam;
  Array* a = dimArray({3});
  EXPECT_EQ(a->elementKind, ElementKind::kUnsettled);
  EXPECT_EQ(this->at(a, 0), K::none());
  EXPECT_EQ(a->elementKind, K::kKind);
  std::vector<typename K::Value> v;
  for (int i = 0; i < 6; ++i) v.push_back(this->value(i + 1));
  for (int i = 0; i < 4; ++i) K::directWrite(a, i, v[i]);
  EXPECT_EQ(a->top.elementSize, int32_t(K::kKind == ElementKind::kDouble ? 8 : 4));
  // Redim and Remove have one form for all numbers: the values survive.
  K::redim(a, 0, 9);
  K::remove(a, 0);
  K::insert(a, 1, v[4]);
  K::append(a, v[5]);
  const int expected[] = {1, 4, 2, 3};  // value numbers - 1 of elements 0..3
  for (int i = 0; i < 4; ++i) EXPECT_EQ(this->at(a, i), K::stored(v[expected[i]])) << i;
  EXPECT_EQ(this->at(a, 10), K::stored(v[5]));
  K::dispose(a);
}

}  // namespace
}  // namespace quil::testing
