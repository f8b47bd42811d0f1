/*
 * Checks applyDataRelocations, which walks a list of 16-bit little-endian words over a data image
 * with a byte cursor. A run word adds the code or data base to consecutive 32-bit words at the
 * cursor and moves the cursor past them, a skip word moves the cursor by a number of bytes, and
 * other words leave everything alone. Each test builds an image whose word i holds i, so a
 * relocated word reads i plus a base and an untouched word still reads i. A list that would reach
 * outside the image is refused with a reason mentioning the data image.
 */
#include "runtime/startup/data_relocation.h"

#include <gtest/gtest.h>

#include <vector>

#include "runtime/base/byte_order.h"

namespace quil {
namespace {

constexpr uint32_t kCode = 0x10000000, kData = 0x20000000;

// A data image of `words` 32-bit words, word i holding i.
std::vector<uint8_t> image(size_t words) {
  std::vector<uint8_t> d(words * 4);
  for (size_t i = 0; i < words; ++i) writeLE32(&d[i * 4], uint32_t(i));
  return d;
}

// The list as stored: the words one after another.
Bytes list(const std::vector<uint16_t>& words) {
  Bytes l;
  for (uint16_t w : words) appendLE16(l, w);
  return l;
}

uint32_t wordAt(const std::vector<uint8_t>& d, size_t byte) { return readLE32(&d[byte]); }

TEST(DataRelocation, ExampleRelocatesEntryDescriptionAndWordAtByte20) {
  auto d = image(8);
  // 0x4000 adds kCode to word 0 and moves the cursor to byte 4, 0x4200 adds kData there and moves
  // to 8, 0x800B skips 11 + 1 = 12 bytes to byte 20, and the last 0x4200 adds kData at byte 20;
  // the words at 8, 16 and 24 keep their index.
  auto l = list({0x4000, 0x4200, 0x800B, 0x4200});
  std::string why;
  ASSERT_TRUE(applyDataRelocations(d.data(), uint32_t(d.size()), l.data(), uint32_t(l.size()),
                                   kCode, kData, &why))
      << why;
  EXPECT_EQ(wordAt(d, 0), kCode + 0);
  EXPECT_EQ(wordAt(d, 4), kData + 1);
  EXPECT_EQ(wordAt(d, 8), 2u);
  EXPECT_EQ(wordAt(d, 16), 4u);
  EXPECT_EQ(wordAt(d, 20), kData + 5);
  EXPECT_EQ(wordAt(d, 24), 6u);
}

TEST(DataRelocation, WordKinds) {
  struct Case {
    const char* what;
    std::vector<uint16_t> words;
    std::vector<uint32_t> expectAdded;  // per word of a 4-word image
  } cases[] = {
      {"code run", {0x4001}, {kCode, kCode, 0, 0}},
      {"code-pointer run", {0x4600}, {kCode, 0, 0, 0}},
      {"data run of three", {0x4202}, {kData, kData, kData, 0}},
      {"ignored words do not move the cursor", {0x4400, 0x0000, 0xF000, 0x4200}, {kData, 0, 0, 0}},
      {"skip of 4 bytes", {0x8003, 0x4000}, {0, kCode, 0, 0}},
      {"skip of 12 bytes, not 11 and not 12 words", {0x800B, 0x4200}, {0, 0, 0, kData}},
      {"unaligned skip", {0x8001, 0x8001, 0x4200}, {0, kData, 0, 0}},
  };
  // Each case gets a fresh image, so no case sees another's relocations.
  for (const Case& c : cases) {
    auto d = image(4);
    const Bytes l = list(c.words);
    std::string why;
    ASSERT_TRUE(
        applyDataRelocations(d.data(), 16, l.data(), uint32_t(l.size()), kCode, kData, &why))
        << c.what << ": " << why;
    for (size_t i = 0; i < 4; ++i)
      EXPECT_EQ(wordAt(d, i * 4), uint32_t(i) + c.expectAdded[i]) << c.what << ", word " << i;
  }
}

TEST(DataRelocation, LongestRunAndSkip) {
  // 1537 words: 0x41FF relocates words 0 to 511, 0x8FFF skips 4095 + 1 = 4096 bytes (1024 words)
  // to word 1536, and the last data run lands exactly on the final word.
  auto d = image(512 + 1024 + 1);
  auto l = list({0x41FF, 0x8FFF, 0x4200});  // 512 words, skip 4096 bytes, one word
  std::string why;
  ASSERT_TRUE(applyDataRelocations(d.data(), uint32_t(d.size()), l.data(), uint32_t(l.size()),
                                   kCode, kData, &why));
  EXPECT_EQ(wordAt(d, 0), kCode);
  EXPECT_EQ(wordAt(d, 511 * 4), kCode + 511);
  EXPECT_EQ(wordAt(d, 512 * 4), 512u);
  EXPECT_EQ(wordAt(d, 1535 * 4), 1535u);
  EXPECT_EQ(wordAt(d, 1536 * 4), kData + 1536);
}

TEST(DataRelocation, OddLastByteIsIgnored) {
  auto d = image(2);
  auto l = list({0x4200});
  // The list now has an odd length; the trailing byte is dropped rather than read as part of a
  // word, so only the one data run applies.
  l.push_back(0x42);  // half a word
  std::string why;
  ASSERT_TRUE(applyDataRelocations(d.data(), 8, l.data(), uint32_t(l.size()), kCode, kData, &why));
  EXPECT_EQ(wordAt(d, 0), kData);
  EXPECT_EQ(wordAt(d, 4), 1u);
}

TEST(DataRelocation, RefusesLeavingTheDataImage) {
  struct Case {
    const char* what;
    std::vector<uint16_t> words;
  } cases[] = {
      {"run past the end", {0x4004}},
      {"run straddling the end", {0x800C, 0x4000}},
      {"skip past the end", {0x8010}},
      {"longest skip on a small image", {0x8FFF}},
      {"run after a skip to the very end", {0x800F, 0x4200}},
  };
  // On a 16-byte image: 0x4004 asks for five words, 0x800C leaves the cursor at byte 13 so one
  // word would need bytes 13 to 16, and 0x800F skips to byte 16 so any run after it falls outside.
  for (const Case& c : cases) {
    auto d = image(4);
    const Bytes l = list(c.words);
    std::string why;
    EXPECT_FALSE(
        applyDataRelocations(d.data(), 16, l.data(), uint32_t(l.size()), kCode, kData, &why))
        << c.what;
    EXPECT_NE(why.find("data image"), std::string::npos) << c.what << ": " << why;
  }
  // Skipping exactly to the end is fine as long as nothing follows.
  auto d = image(4);
  auto l = list({0x800F});
  std::string why;
  EXPECT_TRUE(applyDataRelocations(d.data(), 16, l.data(), uint32_t(l.size()), kCode, kData, &why));
}

}  // namespace
}  // namespace quil
