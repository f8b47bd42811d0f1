// Every JIS X 0208 character, one a line, against the host's iconv (see
// make_jis_x0208_oracle.sh): the run-time's own converters byte for byte,
// and whole conversions through the platform's code page 932 and the
// Unicode code pages with TextConverter objects.
#include <gtest/gtest.h>

#include <algorithm>

#include "runtime/core/block_allocator.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/object_model.h"
#include "system/japanese_conversion.h"
#include "text_encoding_test_support.h"

namespace quil {
namespace {

using testing::firstDifferentLine;

class JisX0208Oracle : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    testing::initTextEncodingTests();
    utf8 = testing::readReferenceFile("jis.utf8");
    euc = testing::readReferenceFile("jis.euc");
    sjis = testing::readReferenceFile("jis.sjis");
    iso = testing::readReferenceFile("jis.iso2022jp");
    cp932Utf8 = testing::readReferenceFile("jis-cp932.utf8");
    cp932Utf16 = testing::readReferenceFile("jis-cp932.utf16le");
  }
  static std::string utf8, euc, sjis, iso, cp932Utf8, cp932Utf16;
};
std::string JisX0208Oracle::utf8, JisX0208Oracle::euc, JisX0208Oracle::sjis, JisX0208Oracle::iso,
    JisX0208Oracle::cp932Utf8, JisX0208Oracle::cp932Utf16;

size_t lineCount(const std::string& s) { return size_t(std::count(s.begin(), s.end(), '\n')); }

// iconv closes each line with ESC ( B (ASCII); the run-time with ESC ( J
// (JIS-Roman): the same one-byte mode for the text the converters exchange.
std::string withJisRomanEscapes(std::string s) {
  for (size_t at = s.find("\x1B(B"); at != std::string::npos; at = s.find("\x1B(B", at + 3))
    s[at + 2] = 'J';
  return s;
}

TEST_F(JisX0208Oracle, ReferenceHoldsTheWholeCharacterSet) {
  // JIS X 0208:1990 assigns 6879 characters; every file has one a line.
  EXPECT_EQ(lineCount(utf8), 6879u);
  EXPECT_EQ(lineCount(euc), 6879u);
  EXPECT_EQ(lineCount(sjis), 6879u);
  EXPECT_EQ(lineCount(iso), 6879u);
  EXPECT_EQ(euc.size(), 3 * 6879u);  // two bytes and the line break
  EXPECT_EQ(sjis.size(), 3 * 6879u);
}

TEST_F(JisX0208Oracle, EucJpAndShiftJisMatchBothWays) {
  EXPECT_EQ(firstDifferentLine(eucJpToShiftJis(euc), sjis), "");
  EXPECT_EQ(firstDifferentLine(shiftJisToEucJp(sjis), euc), "");
}

TEST_F(JisX0208Oracle, Iso2022JpMatchesBothWays) {
  EXPECT_EQ(firstDifferentLine(iso2022JpToShiftJis(iso), sjis), "");
  const std::string ours = shiftJisToIso2022Jp(sjis);
  EXPECT_EQ(firstDifferentLine(ours, withJisRomanEscapes(iso)), "");
  EXPECT_EQ(firstDifferentLine(iso2022JpToShiftJis(ours), sjis), "");
}

// Base, format of the encodings used below.
struct Encoding {
  int32_t base, format;
};
constexpr Encoding kEucJp{2336, 0}, kIso2022Jp{2080, 0}, kShiftJis{2561, 0}, kUtf8{256, 2},
    kUtf16{256, 0};

std::string convert(Encoding from, Encoding to, const std::string& text) {
  Object* source = getTextEncoding(from.base, 0, from.format);
  Object* destination = getTextEncoding(to.base, 0, to.format);
  Object* converter = getTextConverter(source, destination);
  String* in = testing::newStringOf(text);
  String* out = textConverterConvert(converter, in);
  const std::string result = testing::bytesOf(out);
  unlockString(out);
  unlockString(in);
  RuntimeUnlockObject(converter);
  RuntimeUnlockObject(destination);
  RuntimeUnlockObject(source);
  return result;
}

TEST_F(JisX0208Oracle, ConvertersThroughCodePage932MatchCp932) {
  const uint32_t start = blockAllocatorBytesInUse();
  const std::string isoOurs = withJisRomanEscapes(iso);
  EXPECT_EQ(firstDifferentLine(convert(kEucJp, kUtf8, euc), cp932Utf8), "");
  EXPECT_EQ(firstDifferentLine(convert(kIso2022Jp, kUtf8, iso), cp932Utf8), "");
  EXPECT_EQ(firstDifferentLine(convert(kShiftJis, kUtf8, sjis), cp932Utf8), "");
  EXPECT_EQ(firstDifferentLine(convert(kUtf8, kEucJp, cp932Utf8), euc), "");
  EXPECT_EQ(firstDifferentLine(convert(kUtf8, kIso2022Jp, cp932Utf8), isoOurs), "");
  EXPECT_EQ(firstDifferentLine(convert(kUtf8, kShiftJis, cp932Utf8), sjis), "");
  // UTF-16 has line-break bytes inside characters: compared whole.
  EXPECT_TRUE(convert(kEucJp, kUtf16, euc) == cp932Utf16);
  EXPECT_EQ(firstDifferentLine(convert(kUtf16, kEucJp, cp932Utf16), euc), "");
  EXPECT_EQ(firstDifferentLine(convert(kUtf16, kIso2022Jp, cp932Utf16), isoOurs), "");
  // Between the Japanese encodings directly, without the platform.
  EXPECT_EQ(firstDifferentLine(convert(kEucJp, kIso2022Jp, euc), isoOurs), "");
  EXPECT_EQ(firstDifferentLine(convert(kIso2022Jp, kEucJp, iso), euc), "");
  EXPECT_EQ(firstDifferentLine(convert(kShiftJis, kEucJp, sjis), euc), "");
  EXPECT_EQ(blockAllocatorBytesInUse(), start);
}

}  // namespace
}  // namespace quil
