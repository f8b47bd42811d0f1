// Collections: Add, Item and Remove by key (case ignored through the
// case-fold table, first match in insertion order) and by 1-based
// position, with the references entries hold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/core/entry_points.h"
#include "tests/support/array_variant_test_support.h"

namespace quil::testing {
namespace {

const std::vector<std::string> kOutOfBounds = {"raise OutOfBoundsException"};

class CollectionTest : public ValueTest {
 protected:
  // Each test starts with a fresh empty collection and five plain objects, each holding the
  // fixture's one reference.
  void SetUp() override {
    ValueTest::SetUp();
    collection_ = newObjectNamed("Collection");
    for (int i = 0; i < 5; ++i) values_.push_back(newObjectNamed("Object"));
  }
  void TearDown() override {
    // The collection is released before the keys are cleared, so its entries give back their key
    // references first.
    unlockObject(collection_);
    for (Object* v : values_) unlockObject(v);
    keys_.clear();
    ValueTest::TearDown();
  }
  void add(int value, const char* key) {
    // Keys stay in keys_ so they outlive the call and their counts can be checked; a null key
    // passes a null String.
    if (key) keys_.emplace_back(key);
    collectionAdd(collection_, values_[value], key ? keys_.back().get() : nullptr);
  }
  // The value numbers of the entries in order.
  std::vector<int> entries() {
    std::vector<int> found;
    for (int32_t p = 1; p <= collectionCount(collection_); ++p)
      found.push_back(valueNumber(collectionIdxItem(collection_, p)));
    return found;
  }
  // Which value an item is (-1 for nil), releasing the reference handed out.
  int valueNumber(Object* item) {
    // The reference is given back before the search. Comparing pointers afterwards still works
    // because the fixture holds a reference to every value.
    unlockObject(item);
    for (size_t i = 0; i < values_.size(); ++i)
      if (values_[i] == item) return int(i);
    return -1;
  }
  Object* collection_ = nullptr;
  std::vector<Object*> values_;
  std::vector<Str> keys_;
};

TEST_F(CollectionTest, ItemsByKeyAndByPosition) {
  EXPECT_EQ(collectionCount(collection_), 0);
  add(0, "a");
  add(1, "A");
  add(2, "b");
  add(3, nullptr);
  EXPECT_EQ(collectionCount(collection_), 4);
  // "A" and "a" both find value 0, since case is ignored and the first match wins over value 1. ""
  // finds the entry added without a key, value 3.
  EXPECT_EQ(entries(), (std::vector<int>{0, 1, 2, 3}));
  const struct {
    const char* key;
    int value;
  } lookups[] = {{"A", 0}, {"a", 0}, {"B", 2}, {"", 3}, {"ab", -1}, {"zz", -1}};
  for (const auto& l : lookups) {
    Str key(l.key);
    EXPECT_EQ(valueNumber(collectionItem(collection_, key)), l.value) << "key '" << l.key << "'";
  }
  EXPECT_EQ(valueNumber(collectionItem(collection_, nullptr)), 3)
      << "a missing key is the empty one";
  EXPECT_TRUE(takeReports().empty()) << "an unknown key is no error";
  // Positions 0, -1 and 5 lie outside 1 ... 4, so each returns nil with exactly one report.
  for (int32_t position : {0, -1, 5}) {
    EXPECT_EQ(collectionIdxItem(collection_, position), nullptr);
    EXPECT_EQ(takeReports(), kOutOfBounds) << position;
  }
}

TEST_F(CollectionTest, RemoveByKeyAndByPosition) {
  add(0, "k");
  add(1, "K");
  add(2, "x");
  add(3, "y");
  Str k("k"), none("none");
  collectionKeyRemove(collection_, k);  // the first "k" only
  EXPECT_EQ(entries(), (std::vector<int>{1, 2, 3}));
  // With the first "k" gone, the "K" entry holding value 1 is now the first match.
  EXPECT_EQ(valueNumber(collectionItem(collection_, k)), 1);
  collectionKeyRemove(collection_, none);
  EXPECT_TRUE(takeReports().empty());
  // Position 2 of {1, 2, 3} is value 2, which leaves {1, 3}.
  collectionIdxRemove(collection_, 2);
  EXPECT_EQ(entries(), (std::vector<int>{1, 3}));
  // Both 0 and 3 are outside 1 ... 2 and raise without changing the list.
  for (int32_t position : {0, 3}) {
    collectionIdxRemove(collection_, position);
    EXPECT_EQ(takeReports(), kOutOfBounds) << position;
  }
  EXPECT_EQ(entries(), (std::vector<int>{1, 3}));
  // Removed entries gave back their key and value.
  EXPECT_EQ(keys_[0].count(), 1);
  EXPECT_EQ(keys_[2].count(), 1);
  // "K" is still held by its entry, so its count is the fixture's reference plus one; the same
  // holds for value 3 below.
  EXPECT_EQ(keys_[1].count(), 2);
  EXPECT_EQ(values_[0]->refCount, 1);
  EXPECT_EQ(values_[3]->refCount, 2);
}

TEST_F(CollectionTest, AnEmptyCollectionHasNoPositions) {
  collectionIdxRemove(collection_, 1);
  EXPECT_EQ(collectionIdxItem(collection_, 1), nullptr);
  EXPECT_EQ(takeReports(), std::vector<std::string>(2, kOutOfBounds[0]));
  EXPECT_EQ(collectionItem(collection_, nullptr), nullptr);
}

TEST_F(CollectionTest, TheCollectionReleasesItsEntriesWhenItGoes) {
  add(0, "a");
  add(0, "b");  // the same value twice: two references
  add(4, "c");
  // 3 is the fixture's reference plus one for each of the two entries.
  EXPECT_EQ(values_[0]->refCount, 3);
  // Dropping the fixture's reference to the collection releases its entries, as the counts below
  // show. The fresh collection keeps TearDown's unlock valid.
  unlockObject(collection_);
  collection_ = newObjectNamed("Collection");
  EXPECT_EQ(values_[0]->refCount, 1);
  EXPECT_EQ(values_[4]->refCount, 1);
  for (const Str& key : keys_) EXPECT_EQ(key.count(), 1);
}

TEST_F(CollectionTest, ANilCollectionRaisesNilObjectException) {
  EXPECT_EQ(collectionCount(nullptr), 0);
  collectionAdd(nullptr, values_[0], nullptr);
  EXPECT_EQ(collectionIdxItem(nullptr, 1), nullptr);
  // Three reports: Count raises too, through collectionEntries, besides Add and IdxItem.
  EXPECT_EQ(takeReports(), std::vector<std::string>(3, "raise NilObjectException"));
  // Add stopped before addEntry, so the value gained no reference.
  EXPECT_EQ(values_[0]->refCount, 1);
}

}  // namespace
}  // namespace quil::testing
