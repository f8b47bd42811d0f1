#include "runtime/base/byte_order.h"

#include <gtest/gtest.h>

namespace quil {
namespace {

// Each order writes its bytes where the other's reader would not find the
// value, so a swapped pair of helpers fails here.
TEST(ByteOrder, WritersAndAppendersLayBytesInTheirOrder) {
  Bytes out;
  appendLE16(out, 0x1234);
  appendLE32(out, 0x89ABCDEF);
  appendBE32(out, 0x89ABCDEF);
  appendBytes(out, {0x01, 0x02});
  EXPECT_EQ(out, (Bytes{0x34, 0x12, 0xEF, 0xCD, 0xAB, 0x89, 0x89, 0xAB, 0xCD, 0xEF, 0x01, 0x02}));

  uint8_t p[4] = {};
  writeLE16(p, 0xBEEF);
  EXPECT_EQ(Bytes(p, p + 2), (Bytes{0xEF, 0xBE}));
  writeBE16(p, 0xBEEF);
  EXPECT_EQ(Bytes(p, p + 2), (Bytes{0xBE, 0xEF}));
  writeLE32(p, 0x01020304);
  EXPECT_EQ(Bytes(p, p + 4), (Bytes{0x04, 0x03, 0x02, 0x01}));
  writeBE32(p, 0x01020304);
  EXPECT_EQ(Bytes(p, p + 4), (Bytes{0x01, 0x02, 0x03, 0x04}));
}

TEST(ByteOrder, ReadersUseEveryBitOfEveryByte) {
  const uint8_t p[4] = {0xFE, 0x81, 0x7F, 0x80};
  EXPECT_EQ(readLE16(p), 0x81FE);
  EXPECT_EQ(readBE16(p), 0xFE81);
  EXPECT_EQ(readLE32(p), 0x807F81FEu);
  EXPECT_EQ(readBE32(p), 0xFE817F80u);
}

}  // namespace
}  // namespace quil
