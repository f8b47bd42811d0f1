// The run-time's own Japanese converters on tables of cases: characters,
// katakana, escapes, line breaks, and bytes that form no character or are
// cut off by the end of the text (they pass through; nothing is read past
// the end).
#include "system/japanese_conversion.h"

#include <gtest/gtest.h>

#include "runtime/base/hex_text.h"
#include "text_encoding_test_support.h"

namespace quil {
namespace {

using testing::bytes;

// One row of a converter table: a label printed on failure, then the input and the expected output
// in the notation testing::bytes reads, with hex byte pairs and quoted runs of literal characters.
struct Case {
  const char* what;
  const char* in;
  const char* out;
};

// Runs every row even after one fails, and compares the two sides as hexBytes renderings, so a
// mismatch prints readable bytes next to the row's label.
void expectTable(std::string (*convert)(const uint8_t*, size_t), const std::vector<Case>& table) {
  for (const Case& c : table) {
    const std::string in = bytes(c.in);
    // An exact-size heap copy: a read past the end would read what follows.
    std::vector<uint8_t> exact(in.begin(), in.end());
    // convert gets the exact-size block rather than the std::string, so a sanitizer sees any read
    // past the last byte.
    EXPECT_EQ(hexBytes(convert(exact.data(), exact.size())), hexBytes(bytes(c.out))) << c.what;
  }
}

// A pair of bytes A1..FE becomes one Shift-JIS pair (A4 A2 gives 82 A0; the corners A1 A1 and FE
// FE give 81 40 and EF FC). 8E followed by A1..DF leaves only the katakana byte. A byte that
// starts no complete sequence, including one cut off by the end, is copied unchanged.
TEST(JapaneseConversion, EucJpToShiftJis) {
  expectTable(eucJpToShiftJis,
              {
                  {"empty", "", ""},
                  {"ASCII", "'Ab1~'", "'Ab1~'"},
                  {"a hiragana pair", "A4 A2", "82 A0"},
                  {"first and last cells", "A1 A1 FE FE", "81 40 EF FC"},
                  {"katakana after the single shift", "8E B1 8E DF", "B1 DF"},
                  {"single shift before no katakana: both pass", "8E 41 8E E0", "8E 41 8E E0"},
                  {"pair byte before ASCII: both pass", "A4 41", "A4 41"},
                  {"pair byte at the end passes", "41 A4", "41 A4"},
                  {"single shift at the end passes", "41 8E", "41 8E"},
                  {"other high bytes pass", "80 8F A0 FF", "80 8F A0 FF"},
              });
}

// Leads 81..9F and E0..EF with a trail in 40..FC other than 7F become EUC-JP pairs, so 9F FC gives
// DE FE and E0 40 gives DF A1. Katakana A1..DF gain an 8E in front, so the output can be twice the
// length of the input.
TEST(JapaneseConversion, ShiftJisToEucJp) {
  expectTable(
      shiftJisToEucJp,
      {
          {"empty", "", ""},
          {"ASCII", "'Ab1~'", "'Ab1~'"},
          {"a hiragana pair", "82 A0", "A4 A2"},
          {"edges of both lead ranges", "81 40 9F FC E0 40 EF FC", "A1 A1 DE FE DF A1 FE FE"},
          {"katakana get the single shift", "A1 DF", "8E A1 8E DF"},
          {"lead before a non-trail: both pass", "82 20 82 FD", "82 20 82 FD"},
          {"7F is no trail: it stays as it is", "81 7F", "81 7F"},
          {"lead at the end passes", "41 82", "41 82"},
          {"bytes of no range pass", "80 A0 F0 FF", "80 A0 F0 FF"},
      });
}

TEST(JapaneseConversion, Iso2022JpToShiftJis) {
  expectTable(
      iso2022JpToShiftJis,
      {
          {"empty", "", ""},
          {"ASCII only", "'abc'", "'abc'"},
          {"ESC $ B pairs, ESC ( B back", "1B '$B' 24 22 24 24 1B '(B' 'a'", "82 A0 82 A2 'a'"},
          {"ESC $ @ and ESC K select pairs", "1B '$@' 24 22 1B '(J' 1B 'K' 24 22", "82 A0 82 A0"},
          {"ESC ( I katakana, ESC ( J back", "1B '(I' 31 5F 1B '(J' 'a'", "B1 DF 'a'"},
          {"ESC ( H is one-byte text", "1B '$B' 24 22 1B '(H' 24 22", "82 A0 24 22"},
          {"CR and LF end pair mode", "1B '$B' 24 22 0D 0A 24 22", "82 A0 0D 0A 24 22"},
          {"LF ends katakana mode", "1B '(I' 31 0A 31", "B1 0A 31"},
          {"escape at the end passes", "'a' 1B", "'a' 1B"},
          {"ESC $ at the end passes", "'a' 1B '$'", "'a' 1B '$'"},
          {"ESC ( at the end passes", "1B '$B' 24 22 1B '('", "82 A0 1B '('"},
          {"unknown escape is kept, one-byte text follows", "1B '$B' 24 22 1B '(Z' 24 22",
           "82 A0 1B '(Z' 24 22"},
          {"half a pair at the end passes", "1B '$B' 24 22 24", "82 A0 24"},
          {"bytes outside the JIS range pass in pair mode", "1B '$B' 20 24 22", "20 82 A0"},
          {"bytes outside the katakana range pass", "1B '(I' 20 60", "20 60"},
          {"8-bit bytes in one-byte text pass", "A4 A2", "A4 A2"},
      });
}

// The encoder writes an escape only where the mode changes, returns to one-byte mode with ESC ( J
// before each line break and at the end, and adds nothing to ASCII-only text. A lead with no valid
// trail is copied raw.
TEST(JapaneseConversion, ShiftJisToIso2022Jp) {
  expectTable(shiftJisToIso2022Jp,
              {
                  {"empty", "", ""},
                  {"ASCII only has no escapes", "'abc'", "'abc'"},
                  {"kanji then ASCII", "93 FA 96 7B 'ab'", "1B '$B' 46 7C 4B 5C 1B '(J' 'ab'"},
                  {"the text ends in one-byte mode", "82 A0", "1B '$B' 24 22 1B '(J'"},
                  {"katakana", "B1 DF", "1B '(I' 31 5F 1B '(J'"},
                  {"an escape only where the mode changes", "82 A0 82 A2 B1 82 A0",
                   "1B '$B' 24 22 24 24 1B '(I' 31 1B '$B' 24 22 1B '(J'"},
                  {"line breaks in one-byte mode", "82 A0 0D 0A 82 A0",
                   "1B '$B' 24 22 1B '(J' 0D 0A 1B '$B' 24 22 1B '(J'"},
                  {"lead at the end passes", "'a' 82", "'a' 82"},
                  {"7F is no trail", "81 7F", "81 7F"},
              });
}

}  // namespace
}  // namespace quil
