// String and object elements are references the array owns: exactly the
// ones that Redim cuts off, Remove takes out, a write replaces or Dispose
// frees are released, counted as the strings' reference counts and the
// live objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "array_test_kinds.h"
#include "tests/support/array_variant_test_support.h"

namespace quil::testing {
namespace {

class ArrayReferences : public ValueTest {
 protected:
  void TearDown() override {
    strings_.clear();
    ValueTest::TearDown();
  }
  // n strings the test holds once each; the array's locks come on top.
  void makeStrings(int n) {
    for (int i = 0; i < n; ++i) strings_.emplace_back(("t" + std::to_string(i)).c_str());
  }
  // Which of the strings the array holds (count 2), as a string of 0 and 1.
  std::string held() const {
    std::string h;
    for (const Str& s : strings_) h += s.count() == 2 ? '1' : (s.count() == 1 ? '0' : '?');
    return h;
  }
  std::vector<Str> strings_;
};

TEST_F(ArrayReferences, RedimReleasesExactlyTheStringsCutOff) {
  makeStrings(10);
  Array* a = dimArray({9});
  for (int i = 0; i < 10; ++i) RuntimeDirectWriteStringArray(a, i, strings_[i]);
  EXPECT_EQ(held(), "1111111111");
  const struct {
    int32_t bound;
    const char* held;
  } steps[] = {{4, "1111100000"},
               {20, "1111100000"},
               {4, "1111100000"},
               {1, "1100000000"},
               {-1, "0000000000"}};
  for (const auto& s : steps) {
    RuntimeRedimStringArrayLevel(a, 0, s.bound);
    EXPECT_EQ(RuntimeUBound(a), s.bound);
    EXPECT_EQ(held(), s.held) << "redim to " << s.bound;
  }
  EXPECT_EQ(a->top.data, nullptr) << "an array cut to nothing keeps no storage";
  RuntimeDisposeStringArray(a);
}

TEST_F(ArrayReferences, RedimOfEachDimensionOfATwoDimensionalArray) {
  makeStrings(9);
  Array* a = dimArray({2, 2});
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      RuntimeArrayStartWriteAccess(a, i);
      RuntimeWriteStringArray(a, j, strings_[i * 3 + j]);
    }
  RuntimeRedimStringArrayLevel(a, 1, 1);  // every row keeps columns 0 and 1
  EXPECT_EQ(held(), "110110110");
  RuntimeRedimStringArrayLevel(a, 0, 0);  // rows 1 and 2 go with their strings
  EXPECT_EQ(held(), "110000000");
  RuntimeArrayStartReadAccess(a, 0);
  EXPECT_EQ(RuntimeReadStringArray(a, 2), nullptr) << "past the new bound";
  EXPECT_EQ(takeReports(), std::vector<std::string>{"raise OutOfBoundsException"});
  RuntimeDisposeStringArray(a);
  EXPECT_EQ(held(), "000000000");
}

TEST_F(ArrayReferences, WritesRemoveAndDisposeReleaseWhatTheyLetGo) {
  makeStrings(6);
  Array* a = dimArray({-1});
  for (int i = 0; i < 4; ++i) RuntimeStringArrayAppend(a, strings_[i]);
  RuntimeDirectWriteStringArray(a, 0, strings_[4]);  // replaces t0
  RuntimeDirectWriteStringArray(a, 1, strings_[1]);  // the same string again
  EXPECT_EQ(held(), "011110");
  RuntimeStringArrayRemove(a, 2);  // t2
  EXPECT_EQ(held(), "010110");
  RuntimeStringArrayInsert(a, 1, strings_[5]);
  EXPECT_EQ(held(), "010111");
  String* read = RuntimeDirectReadStringArray(a, 1);
  EXPECT_EQ(read, strings_[5].get());
  EXPECT_EQ(strings_[5].count(), 3) << "a read hands the caller a reference";
  unlockString(read);
  // The Integer form of Dispose releases the strings of a String array.
  RuntimeDisposeIntArray(a);
  EXPECT_EQ(held(), "000000");
}

// Elements the array holds the only reference to: what each step lets go
// is freed at once, counted as live objects and live strings.
template <class K>
void expectReleasedExactlyOnce(int32_t (*live)()) {
  const int32_t before = live();
  Array* a = dimArray({9});
  Owned made;
  for (int i = 0; i < 10; ++i) K::directWrite(a, i, K::make(made, i));
  made.clear();  // the array holds the only references
  EXPECT_EQ(live(), before + 10) << K::kName;
  const struct {
    const char* step;
    void (*run)(Array*);
    int32_t held;
  } steps[] = {
      {"redim to 6", [](Array* x) { K::redim(x, 0, 6); }, 7},
      {"remove 0", [](Array* x) { K::remove(x, 0); }, 6},
      {"remove past the stored ones",
       [](Array* x) {
         K::redim(x, 0, 20);
         K::remove(x, 15);
       },
       6},
      {"overwrite 1 with nothing", [](Array* x) { K::directWrite(x, 1, K::none()); }, 5},
      {"append nothing", [](Array* x) { K::append(x, K::none()); }, 5},
      {"insert nothing", [](Array* x) { K::insert(x, 0, K::none()); }, 5},
      {"sort", [](Array* x) { RuntimeStringArraySort(x); }, 5},
      {"dispose", [](Array* x) { K::dispose(x); }, 0},
  };
  for (const auto& s : steps) {
    if (K::kKind == ElementKind::kObject && std::string(s.step) == "sort")
      continue;  // no object sort
    s.run(a);
    EXPECT_EQ(live(), before + s.held) << K::kName << ": " << s.step;
  }
}

TEST_F(ArrayReferences, ElementsAreReleasedExactlyOnce) {
  expectReleasedExactlyOnce<StringKind>(liveStringCount);
  expectReleasedExactlyOnce<ObjectKind>(liveObjectCount);
}

// Elements whose finalizer appends to the array they are being released
// from: the array must already be in its new shape when they go, and
// nothing the finalizer adds may be lost or leaked.
Array* gReentered = nullptr;
void __cdecl appendOnFinalize(Object*, ClassRecord*) {
  RuntimeObjectArrayAppend(gReentered, nullptr);
}

TEST_F(ArrayReferences, ReleasesSeeTheArrayInItsNewShape) {
  ClassRecord appender{};
  appender.mark = 3;
  appender.instanceSize = 24;
  appender.finalizer = reinterpret_cast<CodeAddress>(&appendOnFinalize);
  const int32_t live = liveObjectCount();
  Array* a = dimArray({4});
  gReentered = a;
  for (int i = 0; i < 5; ++i) {
    Object* o = newObject(&appender);
    RuntimeDirectWriteObjectArray(a, i, o);
    unlockObject(o);
  }
  // Three are cut off; each finalizer appends to the array cut to bound 1.
  RuntimeRedimObjectArrayLevel(a, 0, 1);
  EXPECT_EQ(RuntimeUBound(a), 4);
  EXPECT_EQ(liveObjectCount(), live + 2);
  RuntimeObjectArrayRemove(a, 0);
  EXPECT_EQ(RuntimeUBound(a), 4);
  EXPECT_EQ(liveObjectCount(), live + 1);
  // The last finalizer appends while the array is being disposed.
  RuntimeDisposeObjectArray(a);
  EXPECT_EQ(liveObjectCount(), live);
  gReentered = nullptr;
}

}  // namespace
}  // namespace quil::testing
