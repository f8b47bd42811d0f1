// The Japanese converters and the guess on every short input over the bytes
// that steer them, and on a fixed-seed random corpus, under the sanitizers.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "japanese_text_properties.h"
#include "system/japanese_conversion.h"

namespace quil {
namespace {

// Escapes, line breaks and the edges of every byte range the converters and
// the guess tell apart.
const std::vector<uint8_t> kSteeringBytes = {0x00, 0x0A, 0x0D, 0x1B, '$',  '(',  '@',  'B',  'H',
                                             'I',  'J',  'K',  0x21, 0x3F, 0x40, 0x5F, 0x60, 0x7E,
                                             0x7F, 0x80, 0x81, 0x8D, 0x8E, 0x8F, 0x9E, 0x9F, 0xA0,
                                             0xA1, 0xDF, 0xE0, 0xEF, 0xF0, 0xFC, 0xFD, 0xFE, 0xFF};

void expectProperties(const std::vector<uint8_t>& text) {
  const std::string failure = checkJapaneseTextProperties(text.data(), text.size());
  ASSERT_EQ(failure, "");
}

TEST(JapaneseTextNative, EveryTextOfUpToTwoBytes) {
  expectProperties({});
  for (int a = 0; a < 256; ++a) {
    expectProperties({uint8_t(a)});
    for (int b = 0; b < 256; ++b) expectProperties({uint8_t(a), uint8_t(b)});
  }
}

TEST(JapaneseTextNative, EveryTextOfThreeAndFourSteeringBytes) {
  for (uint8_t a : kSteeringBytes)
    for (uint8_t b : kSteeringBytes)
      for (uint8_t c : kSteeringBytes) {
        expectProperties({a, b, c});
        for (uint8_t d : {uint8_t(0x1B), uint8_t(0x8E), uint8_t(0xA1), uint8_t(0xE0)})
          expectProperties({a, b, c, d});
      }
}

TEST(JapaneseTextNative, RandomTexts) {
  std::mt19937 random(20240607);
  for (int round = 0; round < 20000; ++round) {
    std::vector<uint8_t> text(random() % 65);
    for (uint8_t& b : text)
      b = random() % 2 ? kSteeringBytes[random() % kSteeringBytes.size()] : uint8_t(random());
    expectProperties(text);
  }
}

TEST(JapaneseTextNative, EveryShiftJisPairSurvivesBothEncodings) {
  for (int lead = 0x81; lead <= 0xEF; ++lead) {
    if (lead > 0x9F && lead < 0xE0) continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      if (trail == 0x7F) continue;
      const std::string pair = {char(lead), char(trail)};
      ASSERT_EQ(eucJpToShiftJis(shiftJisToEucJp(pair)), pair) << lead << ' ' << trail;
      ASSERT_EQ(iso2022JpToShiftJis(shiftJisToIso2022Jp(pair)), pair) << lead << ' ' << trail;
    }
  }
}

}  // namespace
}  // namespace quil
