// Sort: the arrays' Sort entry points give what std::sort gives with the
// same order, for every element kind and input shape (ties may come out in
// any order, so equal elements are compared as equal, not by identity);
// strings follow the locale comparison with case significant; and the sort
// itself stays O(n log n) with a shallow stack on inputs built to defeat
// quicksorts, and inside its range whatever the order answers.
#include "runtime/objects/arrays/array_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "array_test_kinds.h"
#include "runtime/objects/arrays/element_order.h"
#include "tests/support/array_variant_test_support.h"

namespace quil::testing {
namespace {

enum class InputShape { kRandom, kSorted, kReversed, kAllEqual, kFewValued };
const InputShape kShapes[] = {InputShape::kRandom, InputShape::kSorted, InputShape::kReversed,
                              InputShape::kAllEqual, InputShape::kFewValued};
const char* nameOf(InputShape s) {
  const char* names[] = {"random", "sorted", "reversed", "all-equal", "few-valued"};
  return names[int(s)];
}

std::vector<int32_t> keysOf(InputShape shape, int n) {
  std::mt19937 random(uint32_t(n) * 31u + uint32_t(shape));
  std::vector<int32_t> keys(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    switch (shape) {
      case InputShape::kRandom:
        keys[i] = int32_t(random() % 2000001) - 1000000;
        break;
      case InputShape::kSorted:
        keys[i] = i * 3 - n;
        break;
      case InputShape::kReversed:
        keys[i] = (n - i) * 3;
        break;
      case InputShape::kAllEqual:
        keys[i] = 7;
        break;
      case InputShape::kFewValued:
        keys[i] = int32_t(random() % 4) - 1;
        break;
    }
  }
  return keys;
}

// A word for a key whose letters mix case, so that the locale comparison
// and a byte comparison disagree.
std::string wordOf(int32_t key) {
  static const char letters[] = "aBcDeFgHiJ";
  std::string w = key < 0 ? "m" : "M";
  for (uint32_t k = uint32_t(std::abs(key)); k; k /= 10) w += letters[k % 10];
  return w;
}

const int kSizes[] = {0, 1, 2, 5, 23, 24, 25, 100, 129, 1000, 20000};

class ArraySort : public ValueTest {};

template <class Value, class Order, class Append, class Sort, class Read>
void expectSortedLikeStdSort(const std::vector<Value>& values, Order order, Append append,
                             Sort sort, Read read, const std::string& what) {
  Array* a = dimArray({-1});
  for (const Value& v : values) append(a, v);
  sort(a);
  std::vector<Value> expected = values;
  std::sort(expected.begin(), expected.end(), order);
  ASSERT_EQ(RuntimeUBound(a), int32_t(values.size()) - 1) << what;
  for (size_t i = 0; i < values.size(); ++i) {
    const Value got = read(a, int32_t(i));
    // Neither is before the other: equal, or a tie.
    if (order(got, expected[i]) || order(expected[i], got)) {
      ADD_FAILURE() << what << ": element " << i << " differs";
      break;
    }
  }
  RuntimeDisposeIntArray(a);
}

TEST_F(ArraySort, NumbersSortAsStdSortSortsThem) {
  for (InputShape shape : kShapes) {
    for (int n : kSizes) {
      const std::vector<int32_t> keys = keysOf(shape, n);
      const std::string what = std::string(nameOf(shape)) + " " + std::to_string(n);
      expectSortedLikeStdSort(keys, IntegerOrder(), RuntimeIntArrayAppend, RuntimeIntArraySort,
                              RuntimeDirectReadIntArray, "Integer " + what);
      std::vector<double> singles, doubles;
      for (int32_t k : keys) {
        singles.push_back(static_cast<float>(k * 0.25));
        doubles.push_back(k * 0.001 + 1e-9);
      }
      expectSortedLikeStdSort(singles, FloatOrder<double>(), RuntimeSingleArrayAppend,
                              RuntimeSingleArraySort, RuntimeDirectReadSingleArray,
                              "Single " + what);
      expectSortedLikeStdSort(doubles, FloatOrder<double>(), RuntimeDoubleArrayAppend,
                              RuntimeDoubleArraySort, RuntimeDirectReadDoubleArray,
                              "Double " + what);
    }
  }
}

TEST_F(ArraySort, StringsSortAsStdSortSortsThemWithTheLocaleOrder) {
  for (InputShape shape : kShapes) {
    for (int n : kSizes) {
      if (n > 5000) continue;  // the locale comparison is slow under emulation
      std::vector<StringRecord*> strings;
      for (int32_t k : keysOf(shape, n)) strings.push_back(newString(wordOf(k).c_str()));
      const auto read = [](Array* a, int32_t i) {
        StringRecord* s = RuntimeDirectReadStringArray(a, i);
        unlockString(s);  // the array still holds it
        return s;
      };
      expectSortedLikeStdSort(strings, LocaleStringOrder(), RuntimeStringArrayAppend,
                              RuntimeStringArraySort, read,
                              std::string("String ") + nameOf(shape) + " " + std::to_string(n));
      for (StringRecord* s : strings) {
        EXPECT_EQ(s->refCount, 1) << "the sort took or dropped a reference";
        unlockString(s);
      }
    }
  }
}

TEST_F(ArraySort, StringOrderIsTheLocalesWithCaseSignificant) {
  std::vector<Str> words;
  for (const char* w : {"B", "coop", "b", "A", "co-op", "a"}) words.emplace_back(w);
  Array* a = dimArray({-1});
  for (const Str& w : words) RuntimeStringArrayAppend(a, w);
  RuntimeStringArrayAppend(a, nullptr);  // the empty string
  RuntimeStringArraySort(a);
  std::vector<std::string> sorted;
  for (int32_t i = 0; i <= RuntimeUBound(a); ++i)
    sorted.push_back(takeText(RuntimeDirectReadStringArray(a, i)));
  // A byte order would put "A" and "B" before "a" and "co-op" before "coop".
  EXPECT_EQ(sorted, (std::vector<std::string>{"", "a", "A", "b", "B", "coop", "co-op"}));
  RuntimeDisposeStringArray(a);
}

TEST_F(ArraySort, ElementsBeyondTheStoredOnesSortInAsDefaults) {
  Array* a = dimArray({99999});
  RuntimeDirectWriteIntArray(a, 0, 5);
  RuntimeDirectWriteIntArray(a, 1, -3);
  RuntimeDirectWriteIntArray(a, 50000, -8);
  RuntimeIntArraySort(a);
  EXPECT_EQ(a->top.count, 100000);
  EXPECT_EQ(RuntimeDirectReadIntArray(a, 0), -8);
  EXPECT_EQ(RuntimeDirectReadIntArray(a, 1), -3);
  EXPECT_EQ(RuntimeDirectReadIntArray(a, 2), 0);
  EXPECT_EQ(RuntimeDirectReadIntArray(a, 99998), 0);
  EXPECT_EQ(RuntimeDirectReadIntArray(a, 99999), 5);
  RuntimeDisposeIntArray(a);

  Array* s = dimArray({3});
  Str word("w");
  RuntimeDirectWriteStringArray(s, 2, word);
  RuntimeStringArraySort(s);
  EXPECT_EQ(takeText(RuntimeDirectReadStringArray(s, 0)), "");
  EXPECT_EQ(takeText(RuntimeDirectReadStringArray(s, 3)), "w");
  RuntimeDisposeStringArray(s);
}

TEST_F(ArraySort, NaNSortsAfterEveryNumber) {
  const double nan = std::nan("");
  Array* a = dimArray({-1});
  for (double v : {3.0, nan, -1.0, nan, 2.0, -0.0}) RuntimeDoubleArrayAppend(a, v);
  RuntimeDoubleArraySort(a);
  EXPECT_EQ(RuntimeDirectReadDoubleArray(a, 0), -1.0);
  EXPECT_EQ(RuntimeDirectReadDoubleArray(a, 1), 0.0);
  EXPECT_EQ(RuntimeDirectReadDoubleArray(a, 3), 3.0);
  EXPECT_TRUE(std::isnan(RuntimeDirectReadDoubleArray(a, 4)));
  EXPECT_TRUE(std::isnan(RuntimeDirectReadDoubleArray(a, 5)));
  RuntimeDisposeIntArray(a);
}

// An order that counts its comparisons and the deepest stack it was called
// from.
struct Probe {
  uint64_t comparisons = 0;
  uintptr_t lowestStack = UINTPTR_MAX;
  void note() {
    ++comparisons;
    volatile char here = 0;
    lowestStack = std::min(lowestStack, uintptr_t(&here));
  }
};

// McIlroy's adversary: values are decided ("frozen") only when compared,
// always so as to make the pivot as bad as it can be.
class Adversary {
 public:
  explicit Adversary(int n) : value_(size_t(n), n) {}
  bool less(int x, int y) {
    const int gas = int(value_.size());
    if (value_[x] == gas && value_[y] == gas) value_[x == candidate_ ? x : y] = solid_++;
    if (value_[x] == gas)
      candidate_ = x;
    else if (value_[y] == gas)
      candidate_ = y;
    return value_[x] < value_[y];
  }
  int valueOf(int x) const { return value_[x]; }

 private:
  std::vector<int> value_;
  int solid_ = 0;
  int candidate_ = 0;
};

TEST(ArraySortBounds, QuicksortKillersStayNLogNWithAShallowStack) {
  constexpr int n = 100000;
  const double bound = 8.0 * n * std::log2(double(n));
  volatile char base = 0;
  struct Input {
    const char* name;
    std::vector<int> keys;
  };
  std::vector<Input> inputs = {
      {"all equal", std::vector<int>(n, 0)}, {"organ pipe", {}}, {"sawtooth", {}}};
  for (int i = 0; i < n; ++i) {
    inputs[1].keys.push_back(std::min(i, n - i));
    inputs[2].keys.push_back(i % 1000);
  }
  for (Input& in : inputs) {
    Probe probe;
    sortElements(in.keys.data(), n, [&probe](int a, int b) {
      probe.note();
      return a < b;
    });
    EXPECT_TRUE(std::is_sorted(in.keys.begin(), in.keys.end())) << in.name;
    EXPECT_LT(double(probe.comparisons), bound) << in.name;
    EXPECT_LT(uintptr_t(&base) - probe.lowestStack, 32768u) << in.name;
  }

  Adversary adversary(n);
  Probe probe;
  std::vector<int> items(n);
  for (int i = 0; i < n; ++i) items[i] = i;
  sortElements(items.data(), n, [&](int a, int b) {
    probe.note();
    return adversary.less(a, b);
  });
  for (int i = 1; i < n; ++i)
    ASSERT_LE(adversary.valueOf(items[i - 1]), adversary.valueOf(items[i])) << i;
  EXPECT_LT(double(probe.comparisons), bound) << "adversary";
  EXPECT_LT(uintptr_t(&base) - probe.lowestStack, 32768u) << "adversary";
}

TEST(ArraySortBounds, AnInconsistentOrderNeverTakesTheSortOutsideItsRange) {
  constexpr int n = 5000, guard = 64;
  std::vector<int> buffer(n + 2 * guard, -1);
  for (int i = 0; i < n; ++i) buffer[guard + i] = i;
  // A fixed relation that is no order at all: each pair's answer comes from
  // a hash of the two values (the sort relies only on getting the same
  // answer for the same question).
  sortElements(buffer.data() + guard, n, [](int a, int b) {
    uint32_t h = uint32_t(a) * 2654435761u ^ uint32_t(b) * 40503u;
    h ^= h >> 13;
    return (h * 2246822519u) >> 31 != 0;
  });
  for (int i = 0; i < guard; ++i) {
    ASSERT_EQ(buffer[i], -1);
    ASSERT_EQ(buffer[guard + n + i], -1);
  }
  std::vector<int> kept(buffer.begin() + guard, buffer.begin() + guard + n);
  std::sort(kept.begin(), kept.end());
  for (int i = 0; i < n; ++i) ASSERT_EQ(kept[i], i) << "elements lost or duplicated";
}

}  // namespace
}  // namespace quil::testing
