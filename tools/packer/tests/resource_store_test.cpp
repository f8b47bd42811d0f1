/*
 * Checks buildResourceStore's layout: a big-endian item count, one big-endian offset per item,
 * then the items' bytes back to back, with each offset counted from the end of that table. lookUp
 * reads a store as the run-time does, and the tests check that every item is found again and that
 * nothing is padded.
 */
#include "tools/packer/resource_store.h"

#include <gtest/gtest.h>

#include "tools/sdk/image_format.h"

namespace quil {
namespace {

// The run-time's lookup: item k (from 1) starts behind the table, at its offset.
Bytes lookUp(const Bytes& store, std::uint32_t k, std::uint32_t length) {
  const std::uint32_t n = readBE32(&store[kStoreItemCount]);
  // Item numbers start at 1, so 0 and anything past the count give an empty result.
  if (k == 0 || k > n) return {};
  const std::size_t start = storeTableSize(n) + readBE32(&store[storeItemOffsetAt(k)]);
  return Bytes(store.begin() + start, store.begin() + start + length);
}

TEST(ResourceStore, EmptyStoreIsJustTheCount) {
  Bytes store;
  std::string error;
  ASSERT_TRUE(buildResourceStore({}, store, error));
  EXPECT_EQ(store, (Bytes{0, 0, 0, 0}));
}

TEST(ResourceStore, BigEndianCountOffsetsThenData) {
  Bytes store;
  std::string error;
  ASSERT_TRUE(buildResourceStore({{'a', 'b'}, {}, {'x', 'y', 'z'}}, store, error));
  // The empty item takes no bytes, so item 3 shares item 2's offset of 2.
  EXPECT_EQ(store, (Bytes{0,   0,   0,   3,  // N
                          0,   0,   0,   0,  // item 1 at 0
                          0,   0,   0,   2,  // item 2 (empty) at 2
                          0,   0,   0,   2,  // item 3 at 2
                          'a', 'b', 'x', 'y', 'z'}));
}

TEST(ResourceStore, LoaderFindsEveryItem) {
  Bytes cursor(kCursorItemSize);
  // Each byte holds its own index, so an item read from a wrong offset would compare unequal.
  for (std::size_t i = 0; i < cursor.size(); ++i) cursor[i] = static_cast<std::uint8_t>(i);
  const Bytes movie(300, 0x5A);
  Bytes store;
  std::string error;
  ASSERT_TRUE(buildResourceStore({cursor, movie, {1}}, store, error));
  EXPECT_EQ(readBE32(&store[storeItemOffsetAt(2)]), kCursorItemSize)
      << "item 2's offset counts from the end of the table";
  EXPECT_EQ(lookUp(store, 1, kCursorItemSize), cursor);
  EXPECT_EQ(lookUp(store, 2, 300), movie);
  EXPECT_EQ(lookUp(store, 3, 1), Bytes{1});
  // The size is exactly the table plus the item lengths, so no padding sits between items.
  EXPECT_EQ(store.size(), storeTableSize(3) + kCursorItemSize + 300u + 1u);
}

}  // namespace
}  // namespace quil
