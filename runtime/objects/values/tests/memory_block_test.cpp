// Memory blocks: every get and set at the last offset that fits and one
// past it, the values' little-endian layout, strings, pointers, and the
// bytes a block owns.
#include "runtime/objects/values/memory_block.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "raised_exceptions.h"
#include "runtime/core/block_allocator.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/object_model.h"
#include "runtime/core/string_record.h"

namespace quil {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr int32_t kSize = 16;

// Casts away the const of the stored pointer so tests can both snapshot the block and write into
// it directly, as the memset in CStrings does.
uint8_t* bytesOf(Object* b) {
  return static_cast<uint8_t*>(const_cast<void*>(memoryBlockGetPtr(b)));
}
// Copies exactly memoryBlockGetSize bytes, so comparing two snapshots catches any write anywhere
// inside the block.
Bytes snapshot(Object* b) { return Bytes(bytesOf(b), bytesOf(b) + memoryBlockGetSize(b)); }

// Copies stringLength bytes rather than reading up to a 0, so embedded zero bytes survive. It then
// releases the caller's reference, which keeps the allocator total balanced for TearDown.
std::string take(String* s) {
  std::string text(reinterpret_cast<const char*>(stringBytes(s)), size_t(stringLength(s)));
  unlockString(s);
  return text;
}

// Every test must take each exception it causes through takeRaised and release every block and
// string it gets. Otherwise TearDown fails on leftover raises or on an allocator total that
// differs from the one recorded in SetUp.
class MemoryBlocks : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::startRecordingRaises(); }
  void SetUp() override { bytesBefore_ = blockAllocatorBytesInUse(); }
  void TearDown() override {
    EXPECT_TRUE(testing::takeRaised().empty());
    EXPECT_EQ(blockAllocatorBytesInUse(), bytesBefore_);
  }
  uint32_t bytesBefore_ = 0;
};

// One access of `width` bytes at an offset.
struct Access {
  const char* name;
  // The width decides the last legal offset: kSize minus width, for example 12 for a 4-byte access
  // in a 16-byte block.
  uint32_t width;
  std::function<void(Object*, int32_t)> run;
};

std::vector<Access> fixedWidthAccesses(Object* target) {
  return {
      {"GetLong", 4, [](Object* b, int32_t o) { memoryGetLong(b, o); }},
      {"GetShort", 2, [](Object* b, int32_t o) { memoryGetShort(b, o); }},
      {"GetUShort", 2, [](Object* b, int32_t o) { memoryGetUShort(b, o); }},
      {"GetByte", 1, [](Object* b, int32_t o) { memoryGetByte(b, o); }},
      {"GetSingle", 4, [](Object* b, int32_t o) { memoryGetSingle(b, o); }},
      {"GetPtr", 4, [](Object* b, int32_t o) { unlockObject(memoryGetPtr(b, o)); }},
      {"SetLong", 4, [](Object* b, int32_t o) { memorySetLong(b, o, 0x11223344); }},
      {"SetShort", 2, [](Object* b, int32_t o) { memorySetShort(b, o, 0x5566); }},
      {"SetByte", 1, [](Object* b, int32_t o) { memorySetByte(b, o, 0x77); }},
      {"SetSingle", 4, [](Object* b, int32_t o) { memorySetSingle(b, o, -2.5); }},
      {"SetPtr", 4, [target](Object* b, int32_t o) { memorySetPtr(b, o, target); }},
  };
}

// Each access gets a fresh, zeroed block. Besides the offsets just past the end and -1, the
// extreme offsets are chosen so that offset plus width overflows int32, for example INT32_MAX - 1
// + 4. Each bad offset must raise exactly one OutOfBoundsException and leave every byte unchanged.
TEST_F(MemoryBlocks, EveryAccessFitsAtTheLastOffsetAndRaisesOnePast) {
  Object* target = newMemoryBlock(4);
  for (const Access& a : fixedWidthAccesses(target)) {
    Object* b = newMemoryBlock(kSize);
    const int32_t last = kSize - int32_t(a.width);
    a.run(b, last);
    EXPECT_TRUE(testing::takeRaised().empty()) << a.name;
    const Bytes before = snapshot(b);
    for (int32_t offset : {last + 1, kSize, -1, INT32_MAX, INT32_MAX - 1, INT32_MIN}) {
      a.run(b, offset);
      EXPECT_EQ(testing::takeRaised(), std::vector<std::string>{"OutOfBoundsException"})
          << a.name << " at " << offset;
      EXPECT_EQ(snapshot(b), before) << a.name << " wrote at " << offset;
    }
    unlockObject(b);
  }
  unlockObject(target);
}

TEST_F(MemoryBlocks, ALongAtOffsetTwoOfFourBytesIsOutOfBounds) {
  Object* b = newMemoryBlock(4);
  // 2 + 4 = 6 bytes would be needed in a 4-byte block. The read raises and returns 0.
  EXPECT_EQ(memoryGetLong(b, 2), 0);
  EXPECT_EQ(testing::takeRaised(), std::vector<std::string>{"OutOfBoundsException"});
  unlockObject(b);
}

TEST_F(MemoryBlocks, ValuesAreLittleEndian) {
  Object* b = newMemoryBlock(kSize);
  // 0x11223344 is stored low byte first as 44 33 22 11. 0x12345 keeps 0x2345, stored as 45 23. -2
  // as a short is stored as FE FF. Bytes 7, 14 and 15 are never written and stay 0.
  memorySetLong(b, 0, 0x11223344);
  memorySetShort(b, 4, 0x12345);  // the low 16 bits
  memorySetByte(b, 6, 0x1FF);     // the low 8 bits
  memorySetSingle(b, 8, 1.5);
  memorySetShort(b, 12, -2);
  const Bytes expected = {0x44, 0x33, 0x22, 0x11, 0x45, 0x23, 0xFF, 0x00,
                          0x00, 0x00, 0xC0, 0x3F, 0xFE, 0xFF, 0x00, 0x00};
  EXPECT_EQ(snapshot(b), expected);
  EXPECT_EQ(memoryGetLong(b, 0), 0x11223344);
  // Bytes 1 to 4 are 33 22 11 45, read low byte first as 0x45112233, so unaligned offsets work.
  EXPECT_EQ(memoryGetLong(b, 1), 0x45112233);  // unaligned
  EXPECT_EQ(memoryGetShort(b, 12), -2);
  // The same two bytes read as -2 signed and 65534 unsigned.
  EXPECT_EQ(memoryGetUShort(b, 12), 0xFFFE);
  // GetByte gives 255 rather than -1, so single bytes are read unsigned.
  EXPECT_EQ(memoryGetByte(b, 6), 0xFF);
  EXPECT_EQ(memoryGetSingle(b, 8), 1.5);
  memorySetSingle(b, 8, 0.1);  // rounded to single precision
  // The value is stored as a 4-byte single, so reading it back gives 0.1f widened to double, not
  // 0.1.
  EXPECT_EQ(memoryGetSingle(b, 8), double(0.1f));
  unlockObject(b);
}

TEST_F(MemoryBlocks, NewBlocksAreZeroedOwnedAndFreed) {
  // Sizes of zero, negative sizes and sizes that cannot be allocated all give nullptr without
  // raising, which TearDown confirms.
  EXPECT_EQ(newMemoryBlock(0), nullptr);
  EXPECT_EQ(newMemoryBlock(-8), nullptr);
  EXPECT_EQ(newMemoryBlock(INT32_MAX), nullptr);  // no memory for that: nil, not the end
  for (int32_t size : {1, 7, 252, 253, 5000}) {
    Object* b = newMemoryBlock(size);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(memoryBlockGetSize(b), size);
    EXPECT_EQ(snapshot(b), Bytes(size_t(size), 0));
    // An owned block's bytes are returned to the allocator on unlock.
    EXPECT_EQ(reinterpret_cast<MemoryBlockObject*>(b)->owned, 1);
    unlockObject(b);  // TearDown checks the bytes came back
  }
}

TEST_F(MemoryBlocks, PointersMakeUncheckedBlocksOverOtherMemory) {
  uint8_t outside[64] = {};
  outside[40] = 0x5A;
  // A wrapped foreign pointer has size 0, and every access through it skips the bounds check. For
  // example, the long at offset 60 covers outside[60..63].
  Object* over = PtrToMemoryBlock(outside);
  EXPECT_EQ(memoryBlockGetSize(over), 0);
  EXPECT_EQ(memoryBlockGetPtr(over), outside);
  EXPECT_EQ(memoryGetByte(over, 40), 0x5A);  // unknown size: not checked
  memorySetLong(over, 60, -1);
  EXPECT_EQ(outside[63], 0xFF);
  EXPECT_EQ(PtrToMemoryBlock(nullptr), nullptr);

  Object* b = newMemoryBlock(8);
  // Stores the wrapped block's address, not the object itself, so the raw long at offset 4 equals
  // `outside`.
  memorySetPtr(b, 4, over);
  EXPECT_EQ(uintptr_t(memoryGetLong(b, 4)), uintptr_t(outside));
  // Reading a pointer back makes a new unowned wrapper of size 0 around the stored address.
  Object* read = memoryGetPtr(b, 4);
  EXPECT_EQ(memoryBlockGetPtr(read), outside);
  EXPECT_EQ(memoryBlockGetSize(read), 0);
  EXPECT_EQ(reinterpret_cast<MemoryBlockObject*>(read)->owned, 0);
  // A nil pointer is stored as 0, and reading 0 back gives nullptr.
  memorySetPtr(b, 4, nullptr);
  EXPECT_EQ(memoryGetLong(b, 4), 0);
  EXPECT_EQ(memoryGetPtr(b, 4), nullptr);
  unlockObject(read);
  unlockObject(over);  // does not free what it does not own
  unlockObject(b);
  EXPECT_EQ(outside[40], 0x5A);
}

TEST_F(MemoryBlocks, PascalStrings) {
  Object* b = newMemoryBlock(kSize);
  String* hello = newString("hello");
  // At offset 10 the string occupies bytes 10 to 15. At offset 11 it would need bytes 11 to 16,
  // one past the end, so that write raises and writes nothing.
  memorySetPString(b, kSize - 6, hello);  // length byte and five bytes: the last place it fits
  EXPECT_EQ(take(memoryGetPString(b, kSize - 6)), "hello");
  const Bytes before = snapshot(b);
  memorySetPString(b, kSize - 5, hello);
  EXPECT_EQ(testing::takeRaised(), std::vector<std::string>{"OutOfBoundsException"});
  EXPECT_EQ(snapshot(b), before);
  // A length byte that claims more than the block holds is not followed.
  memorySetByte(b, 0, 200);
  // A length of 200 at offset 0 would need 201 bytes out of 16, so the read raises and returns
  // nullptr.
  EXPECT_EQ(memoryGetPString(b, 0), nullptr);
  EXPECT_EQ(testing::takeRaised(), std::vector<std::string>{"OutOfBoundsException"});
  // Writing nil stores a zero length byte, and reading a zero length gives nullptr.
  memorySetPString(b, kSize - 1, nullptr);  // the empty string is its length byte
  EXPECT_EQ(memoryGetByte(b, kSize - 1), 0);
  EXPECT_EQ(memoryGetPString(b, kSize - 1), nullptr);
  unlockString(hello);
  unlockObject(b);
}

TEST_F(MemoryBlocks, PascalStringsStopAt255Bytes) {
  Object* b = newMemoryBlock(300);
  std::string text(300, 'x');
  for (size_t i = 0; i < text.size(); ++i) text[i] = char('a' + i % 26);
  String* s = newString(text.data(), int32_t(text.size()));
  // The 300 characters are cut to 255, which is the largest a length byte can hold. Byte 256 stays
  // 0.
  memorySetPString(b, 0, s);
  EXPECT_EQ(memoryGetByte(b, 0), 255);
  EXPECT_EQ(memoryGetByte(b, 256), 0);  // nothing beyond 255 bytes
  EXPECT_EQ(take(memoryGetPString(b, 0)), text.substr(0, 255));
  // 256 bytes suffice for any string.
  Object* exact = newMemoryBlock(256);
  memorySetPString(exact, 0, s);
  EXPECT_EQ(memoryGetByte(exact, 255), uint8_t(text[254]));
  unlockObject(exact);
  unlockString(s);
  unlockObject(b);
}

TEST_F(MemoryBlocks, CStrings) {
  Object* b = newMemoryBlock(kSize);
  String* abc = newString("abc");
  // Bytes 12 to 15 hold the text and its terminator. At offset 13 the terminator would fall at 16,
  // so that write raises with no partial write.
  memorySetCString(b, kSize - 4, abc);  // three bytes and the 0
  EXPECT_EQ(take(memoryGetCString(b, kSize - 4)), "abc");
  EXPECT_EQ(memoryGetByte(b, kSize - 1), 0);
  const Bytes before = snapshot(b);
  memorySetCString(b, kSize - 3, abc);
  EXPECT_EQ(testing::takeRaised(), std::vector<std::string>{"OutOfBoundsException"});
  EXPECT_EQ(snapshot(b), before);
  // Without a 0 the string ends with the block.
  std::memset(bytesOf(b), 'z', kSize);
  // From offset 10 there are 16 - 10 = 6 bytes before the end.
  EXPECT_EQ(take(memoryGetCString(b, 10)), std::string(6, 'z'));
  EXPECT_EQ(take(memoryGetCString(b, kSize - 1)), "z");
  // Offset kSize starts past the end, so even an empty read raises.
  EXPECT_EQ(memoryGetCString(b, kSize), nullptr);
  EXPECT_EQ(testing::takeRaised(), std::vector<std::string>{"OutOfBoundsException"});
  // Bytes after an embedded 0 are written; reading stops at the 0.
  String* split = newString("ab\0cd", 5);
  // All five bytes are copied, with the terminator after them at offset 5.
  memorySetCString(b, 0, split);
  EXPECT_EQ(memoryGetByte(b, 3), 'c');
  EXPECT_EQ(memoryGetByte(b, 5), 0);
  EXPECT_EQ(take(memoryGetCString(b, 0)), "ab");
  memorySetCString(b, kSize - 1, nullptr);
  EXPECT_EQ(memoryGetByte(b, kSize - 1), 0);
  unlockString(split);
  unlockString(abc);
  unlockObject(b);
}

TEST_F(MemoryBlocks, NilBlocksRaiseNilObjectException) {
  // Each of the five calls raises one NilObjectException and returns 0 or nullptr.
  EXPECT_EQ(memoryGetLong(nullptr, 0), 0);
  memorySetByte(nullptr, 0, 1);
  EXPECT_EQ(memoryGetCString(nullptr, 0), nullptr);
  EXPECT_EQ(memoryBlockGetSize(nullptr), 0);
  EXPECT_EQ(memoryBlockGetPtr(nullptr), nullptr);
  EXPECT_EQ(testing::takeRaised(), std::vector<std::string>(5, "NilObjectException"));
}

}  // namespace
}  // namespace quil
