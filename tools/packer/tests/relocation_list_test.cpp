/*
 * Checks encodeRelocationWords, which turns a set of data relocations (an offset plus a code or
 * data base each) into a compact list of 16-bit words, and relocationWordsToBytes, which stores
 * that list. The list is read from offset 0 as skip words that move a cursor forward and run words
 * that relocate consecutive 4-byte words at the cursor. Fixed cases pin the exact shortest list. A
 * randomized round trip decodes the list with the test-support walk and compares it against the
 * input in ascending order.
 */
#include "tools/packer/relocation_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "test_support.h"

namespace quil {
namespace {

constexpr RelocationBase C = RelocationBase::Code;
constexpr RelocationBase D = RelocationBase::Data;

// Builds `words` relocations on consecutive 4-byte words starting at `from`, all with the same
// base.
std::vector<DataRelocation> run(std::uint32_t from, std::uint32_t words, RelocationBase base) {
  std::vector<DataRelocation> out;
  for (std::uint32_t i = 0; i < words; ++i) out.push_back({from + 4 * i, base});
  return out;
}

struct EncodingCase {
  const char* name;
  std::vector<DataRelocation> relocations;
  std::vector<std::uint16_t> words;
};

// Lets gtest print a case by its name instead of dumping its vectors.
void PrintTo(const EncodingCase& c, std::ostream* os) { *os << c.name; }

class RelocationEncoding : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(RelocationEncoding, WritesTheShortestWordList) {
  std::vector<std::uint16_t> words;
  std::string error;
  ASSERT_TRUE(encodeRelocationWords(GetParam().relocations, words, error)) << error;
  EXPECT_EQ(words, GetParam().words);
}

// Worked from the cases: one skip word covers at most 4096 bytes and one run word at most 512
// words. So 10000 bytes need skips of 4096 + 4096 + 1808, and 1100 data words from offset 8 need a
// skip of 8 and then runs of 512, 512 and 76. A run moves the cursor past its words, so in the
// documented example the cursor is at 8 after two runs and a skip of 12 reaches 20.
INSTANTIATE_TEST_SUITE_P(
    Cases, RelocationEncoding,
    ::testing::Values(
        // Entry word by code base, description by data base, skip 12, one data word.
        EncodingCase{
            "documented_example", {{0, C}, {4, D}, {20, D}}, {0x4000, 0x4200, 0x800B, 0x4200}},
        EncodingCase{"unsorted_input", {{20, D}, {0, C}, {4, D}}, {0x4000, 0x4200, 0x800B, 0x4200}},
        EncodingCase{"nothing", {}, {}}, EncodingCase{"unaligned_word", {{2, C}}, {0x8001, 0x4000}},
        EncodingCase{"skip_exactly_4096", {{4096, C}}, {0x8FFF, 0x4000}},
        EncodingCase{"skip_4097_takes_two_words", {{4097, D}}, {0x8FFF, 0x8000, 0x4200}},
        EncodingCase{"skip_10000", {{10000, C}}, {0x8FFF, 0x8FFF, 0x870F, 0x4000}},
        EncodingCase{"run_of_512", run(0, 512, C), {0x41FF}},
        EncodingCase{"run_of_513_splits", run(0, 513, C), {0x41FF, 0x4000}},
        EncodingCase{"run_of_1100_data_words", run(8, 1100, D), {0x8007, 0x43FF, 0x43FF, 0x424B}},
        EncodingCase{
            "kinds_alternate", {{0, C}, {4, C}, {8, D}, {12, C}}, {0x4001, 0x4200, 0x4000}},
        EncodingCase{"gap_of_one_word_breaks_run", {{0, D}, {8, D}}, {0x4200, 0x8003, 0x4200}}),
    [](const ::testing::TestParamInfo<EncodingCase>& info) {
      // The case name becomes the test name, so names must stay unique and usable as identifiers.
      return std::string(info.param.name);
    });

// Each word is stored low byte first, two bytes per word.
TEST(RelocationEncoding, StoresWordsLittleEndian) {
  EXPECT_EQ(relocationWordsToBytes({0x4000, 0x4200, 0x800B, 0x4200}),
            (Bytes{0x00, 0x40, 0x00, 0x42, 0x0B, 0x80, 0x00, 0x42}));
}

// Each relocation covers 4 bytes, so offsets 0 and 2 overlap; a repeated offset is refused the
// same way.
TEST(RelocationEncoding, RefusesOverlappingWords) {
  std::vector<std::uint16_t> words;
  std::string error;
  for (const auto& relocations : {std::vector<DataRelocation>{{0, C}, {2, D}},
                                  std::vector<DataRelocation>{{16, D}, {16, D}}}) {
    EXPECT_FALSE(encodeRelocationWords(relocations, words, error));
    EXPECT_NE(error.find("overlap"), std::string::npos) << error;
  }
}

// Whatever the mix, the loader's walk over the list must relocate exactly the
// given words with the given bases.
TEST(RelocationEncoding, LoaderWalkReproducesRandomSets) {
  // A fixed seed makes every round reproducible.
  std::mt19937 random(12345);
  for (int round = 0; round < 200; ++round) {
    std::vector<DataRelocation> relocations;
    // The start offset of 0..7 may be unaligned. Most steps are adjacent words that form runs,
    // some leave short gaps, and a few leave gaps near 20000 bytes that need several skip words.
    // Up to 1499 relocations exceed a single run, and offsets strictly rise, so none overlap.
    std::uint32_t offset = random() % 8;
    const int count = static_cast<int>(random() % 1500);
    for (int i = 0; i < count; ++i) {
      relocations.push_back({offset, random() % 2 ? C : D});
      const std::uint32_t pick = random() % 10;
      offset += pick < 7 ? 4 : pick < 9 ? 4 + random() % 64 : 4 + random() % 20000;
    }
    // The encoder gets the relocations shuffled but the decoded list is compared in the original
    // ascending order, so the encoder must sort its input.
    std::vector<DataRelocation> shuffled = relocations;
    std::shuffle(shuffled.begin(), shuffled.end(), random);

    std::vector<std::uint16_t> words;
    std::string error;
    ASSERT_TRUE(encodeRelocationWords(shuffled, words, error)) << error;
    const std::vector<DataRelocation> decoded =
        test::decodeRelocationList(relocationWordsToBytes(words));
    ASSERT_EQ(decoded.size(), relocations.size());
    for (std::size_t i = 0; i < decoded.size(); ++i) {
      EXPECT_EQ(decoded[i].offset, relocations[i].offset);
      EXPECT_EQ(decoded[i].base, relocations[i].base);
    }
  }
}

}  // namespace
}  // namespace quil
