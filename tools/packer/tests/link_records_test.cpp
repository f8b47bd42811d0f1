/*
 * Checks the byte layout of link records appended to a buffer, and the call chains threaded
 * through code. A symbol link is a kind byte, a little-endian 32-bit value, a length byte and the
 * name; a data address is a kind byte and a 32-bit value; records decode back in the order
 * appended. threadCallChain links call sites by writing the next site's offset into the four bytes
 * at each site.
 */
#include "tools/packer/link_records.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace quil {
namespace {

TEST(LinkRecords, SymbolLinkLayout) {
  Bytes records;
  std::string error;
  ASSERT_TRUE(appendSymbolLink(records, "ApplicationQuit", 1984, error)) << error;
  // 1984 is 0x7C0, stored little-endian as C0 07 00 00, and 15 is the length of "ApplicationQuit".
  Bytes expected{0x01, 0xC0, 0x07, 0x00, 0x00, 15};
  const std::string name = "ApplicationQuit";
  expected.insert(expected.end(), name.begin(), name.end());
  EXPECT_EQ(records, expected);
}

TEST(LinkRecords, DataAddressLayout) {
  Bytes records;
  // 267 is 0x10B, hence 0B 01 00 00 after the kind byte 0x02.
  appendDataAddress(records, 267);
  EXPECT_EQ(records, (Bytes{0x02, 0x0B, 0x01, 0x00, 0x00}));
}

TEST(LinkRecords, NameLengthLimits) {
  Bytes records;
  std::string error;
  EXPECT_TRUE(appendSymbolLink(records, std::string(255, 'a'), 0, error)) << error;
  EXPECT_EQ(records.size(), 6u + 255u);
  EXPECT_EQ(records[5], 255);
  // 256 does not fit the length byte and an empty name is refused as well.
  EXPECT_FALSE(appendSymbolLink(records, std::string(256, 'a'), 0, error));
  EXPECT_NE(error.find("at most 255"), std::string::npos) << error;
  EXPECT_FALSE(appendSymbolLink(records, "", 0, error));
  EXPECT_EQ(records.size(), 6u + 255u) << "a refused record must not be half-written";
}

TEST(LinkRecords, RecordsFollowEachOtherAsTheLoaderReadsThem) {
  Bytes records;
  std::string error;
  ASSERT_TRUE(appendSymbolLink(records, "BitwiseXor", 0x40, error));
  appendDataAddress(records, 0x123);
  ASSERT_TRUE(appendSymbolLink(records, "!Xkernel32.dll!_lcreat", 0, error));
  const auto decoded = test::decodeLinkRecords(records);
  ASSERT_EQ(decoded.size(), 3u);
  EXPECT_EQ(decoded[0].name, "BitwiseXor");
  EXPECT_EQ(decoded[0].value, 0x40u);
  EXPECT_EQ(decoded[1].kind, kLinkDataAddress);
  EXPECT_EQ(decoded[1].value, 0x123u);
  EXPECT_EQ(decoded[2].name, "!Xkernel32.dll!_lcreat");
  EXPECT_EQ(decoded[2].value, 0u);
}

TEST(CallChain, ThreadsSitesInOrderAndEndsWithZero) {
  Bytes code(40, 0xCC);
  std::uint32_t head = 99;
  std::string error;
  ASSERT_TRUE(threadCallChain(code, {5, 12, 30}, head, error)) << error;
  EXPECT_EQ(head, 5u);
  EXPECT_EQ(readLE32(&code[5]), 12u);
  EXPECT_EQ(readLE32(&code[12]), 30u);
  EXPECT_EQ(readLE32(&code[30]), 0u);
  EXPECT_EQ(test::walkChain(code, head), (std::vector<std::uint32_t>{5, 12, 30}));
  // Bytes outside the sites stay as they were.
  EXPECT_EQ(code[4], 0xCC);
  // Offset 4 lies just before site 5, 9 just past its four bytes (5 to 8), and 34 just past site
  // 30's.
  EXPECT_EQ(code[9], 0xCC);
  EXPECT_EQ(code[34], 0xCC);
}

TEST(CallChain, EmptyChainHasHeadZero) {
  Bytes code(8, 0);
  std::uint32_t head = 99;
  std::string error;
  ASSERT_TRUE(threadCallChain(code, {}, head, error));
  EXPECT_EQ(head, 0u);
}

TEST(CallChain, RefusesImpossibleSites) {
  struct Case {
    std::vector<std::uint32_t> sites;
    const char* reason;
  };
  // 0 is both the chain's end and the empty head, so a site there could not be told apart; site 5
  // needs bytes 5 to 8 of an 8-byte code; a repeated site would link to itself.
  for (const Case& c : {Case{{0}, "offset 0"}, Case{{5}, "outside"}, Case{{1, 1}, "twice"}}) {
    Bytes code(8, 0xCC);
    std::uint32_t head = 0;
    std::string error;
    EXPECT_FALSE(threadCallChain(code, c.sites, head, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(code, Bytes(8, 0xCC)) << "a refused chain must leave the code alone";
  }
}

}  // namespace
}  // namespace quil
