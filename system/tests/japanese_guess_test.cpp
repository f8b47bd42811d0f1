// guessJapaneseEncoding: the byte sequences that settle each encoding, the
// ambiguous ones, and sequences cut off by the end of the text.
#include <gtest/gtest.h>

#include "runtime/core/block_allocator.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/object_model.h"
#include "system/japanese_encoding_guess.h"
#include "text_encoding_test_support.h"

namespace quil {
namespace {

using testing::bytes;

// The bases guessJapaneseBase answers, written as they appear in the code. kNone (0) means the
// text settles no encoding.
constexpr int32_t kNone = 0, kIso = 2080, kEuc = 2336, kSjis = 2561;

// One row: a label, the text in the bytes notation, and the base the guess must give.
struct Case {
  const char* what;
  const char* text;
  int32_t base;
};

// Rows are grouped by the byte that opens a settling sequence: an escape, a Shift-JIS-only lead,
// 8E, A1..DF, F0..FE or E0..EF. Sequences that fit both encodings, or that the end of the text
// cuts off, give kNone. The last row shows that the first settling sequence decides.
const Case kCases[] = {
    {"ASCII", "'Hello, world'", kNone},
    {"ESC $ B", "'a' 1B '$B' 24 22", kIso},
    {"ESC $ @", "1B '$@'", kIso},
    {"ESC K", "1B 'K'", kIso},
    {"ESC $ A is no Japanese escape", "1B '$A' 'x'", kNone},
    {"escape at the end", "'a' 1B", kNone},
    {"ESC $ at the end", "1B '$'", kNone},
    {"Shift-JIS only leads 81..8D", "'a' 81 40", kSjis},
    {"Shift-JIS only leads 8F..9F", "9F FC", kSjis},
    {"8E before a Shift-JIS trail", "8E 40", kSjis},
    {"8E before 80..A0", "8E A0", kSjis},
    {"8E before E0..FC", "8E FC", kSjis},
    {"8E before katakana: either", "8E A1", kNone},
    {"8E at the end", "'a' 8E", kNone},
    {"A1..DF before F0..FE: EUC-JP", "A1 F0", kEuc},
    {"A1..DF twice: either", "B0 A1 DF DF", kNone},
    {"A1..DF before a byte below A0: Shift-JIS", "B1 'a'", kSjis},
    {"A1..DF before E0..EF, then a Shift-JIS lead", "B1 E0 E0 40 81", kSjis},
    {"A1..DF before E0..EF, then FD", "B1 E0 A1 FD", kEuc},
    {"A1..DF before E0..EF, the run ends at a low byte", "B1 E0 A1 20", kNone},
    {"the byte that ends the run is scanned: an escape", "B1 E0 1B '$B'", kIso},
    {"A1..DF at the end", "'a' B1", kNone},
    {"F0..FE: EUC-JP", "F0", kEuc},
    {"E0..EF before 40..7E: Shift-JIS", "E0 40", kSjis},
    {"E0..EF before 80..A0: Shift-JIS", "EF A0", kSjis},
    {"E0..EF before FD..FE: EUC-JP", "E0 FE", kEuc},
    {"E0..EF before A1..FC: either", "E0 A1", kNone},
    {"E0..EF at the end", "E0", kNone},
    {"EUC-JP text", "C6 FC CB DC B8 EC", kEuc},
    {"Shift-JIS text", "93 FA 96 7B 8C EA", kSjis},
    {"ISO-2022-JP text", "1B '$B' 46 7C 4B 5C 1B '(B'", kIso},
    {"the first settling sequence wins", "82 A0 1B '$B'", kSjis},
};

TEST(JapaneseGuess, Table) {
  for (const Case& c : kCases) {
    const std::string text = bytes(c.text);
    // An exact-size copy, so a sanitizer catches any look-ahead past the last byte.
    std::vector<uint8_t> exact(text.begin(), text.end());
    EXPECT_EQ(guessJapaneseBase(exact.data(), exact.size()), c.base) << c.what;
  }
}

// The entry point wraps the same guess. Nil text gives nil, a kNone answer gives nil, and any
// other answer gives a TextEncoding with that base and with variant and format 0.
TEST(JapaneseGuess, EntryPointGivesAnEncodingOrNil) {
  testing::initTextEncodingTests();
  // Taken before any String or encoding is made, so the check at the end shows that each one
  // created in the loop was given back.
  const uint32_t start = blockAllocatorBytesInUse();
  EXPECT_EQ(guessJapaneseEncoding(nullptr), nullptr);
  for (const Case& c : kCases) {
    String* text = testing::newStringOf(bytes(c.text));
    Object* encoding = guessJapaneseEncoding(text);
    if (c.base == kNone) {
      EXPECT_EQ(encoding, nullptr) << c.what;
    } else if (encoding) {
      EXPECT_EQ(textEncodingBaseGetter(encoding), c.base) << c.what;
      EXPECT_EQ(textEncodingVariantGetter(encoding), 0) << c.what;
      EXPECT_EQ(textEncodingFormatGetter(encoding), 0) << c.what;
    } else {
      ADD_FAILURE() << c.what << ": no encoding";
    }
    // Also reached with nil for kNone rows, so that each row releases exactly what it received.
    RuntimeUnlockObject(encoding);
    unlockString(text);
  }
  EXPECT_EQ(blockAllocatorBytesInUse(), start);
}

}  // namespace
}  // namespace quil
