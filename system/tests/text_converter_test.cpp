// TextEncoding and TextConverter as compiled code sees them: the encoding
// numbers and their code pages, which pairs make a converter, and
// conversions through the platform's code pages (Windows Latin 1, Shift-JIS,
// UTF-7, UTF-8, UTF-16 read by the run-time itself) and the run-time's own
// Japanese converters. Every table gives back all it allocates.
#include <gtest/gtest.h>

#include "runtime/base/hex_text.h"
#include "runtime/core/block_allocator.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/object_model.h"
#include "system/encoding_code_pages.h"
#include "system/text_encoding_objects.h"
#include "text_encoding_test_support.h"

namespace quil {
namespace {

using testing::bytes;

// The suite is set up once. Each test records the allocator's bytes in use, and TearDown demands
// the same figure, so any String, encoding or converter a test leaves locked fails that test.
class TextConverter : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::initTextEncodingTests(); }
  void SetUp() override { start_ = blockAllocatorBytesInUse(); }
  void TearDown() override { EXPECT_EQ(blockAllocatorBytesInUse(), start_) << "not all released"; }
  uint32_t start_ = 0;
};

// Base and format only; the variant is passed separately to getTextEncoding.
struct Encoding {
  int32_t base, format;
};
// kLatin1 and kLatin1Alias are different bases that map to one code page (1252), which the
// one-code-page test relies on.
constexpr Encoding kLatin1{1280, 0}, kLatin1Alias{1536, 0}, kCentralEurope{1281, 0},
    kDosLatinUs{1024, 0}, kEbcdic{3073, 0}, kShiftJis{2561, 0}, kEucJp{2336, 0},
    kIso2022Jp{2080, 0}, kUtf16{256, 0}, kUtf7{257, 1}, kUtf8{259, 2};

// Rows with 0 show combinations without a code page: base 256 with format 3, 1055 and -1. The row
// 1280/7 shows that the format leaves that base's code page unchanged, and 1056 and 2561 both give
// 932.
TEST_F(TextConverter, EncodingNumbersToCodePages) {
  struct Case {
    int32_t base, format, codePage;
  };
  const Case cases[] = {
      {0, 0, 10000},   {35, 0, 10081},  {37, 0, 10079},  {518, 0, 708},     {1024, 0, 437},
      {1041, 0, 851},  {1056, 0, 932},  {1059, 0, 950},  {1280, 0, 1252},   {1288, 0, 1258},
      {1296, 0, 1361}, {1536, 0, 1252}, {1585, 0, 936},  {2080, 0, 900001}, {2336, 0, 900000},
      {2561, 0, 932},  {3073, 0, 37},   {3074, 0, 37},   {256, 0, 1200},    {257, 1, 65000},
      {259, 2, 65001}, {256, 3, 0},     {1280, 7, 1252}, {1055, 0, 0},      {-1, 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(codePageForEncoding(c.base, c.format), c.codePage) << c.base << '/' << c.format;
}

// Both encodings are unlocked before returning, so the converter must keep whatever it needs on
// its own. The caller owns the single reference returned, or gets nil.
Object* converterFor(Encoding from, Encoding to, int32_t fromVariant = 0, int32_t toVariant = 0) {
  Object* source = getTextEncoding(from.base, fromVariant, from.format);
  Object* destination = getTextEncoding(to.base, toVariant, to.format);
  Object* converter = getTextConverter(source, destination);
  RuntimeUnlockObject(destination);
  RuntimeUnlockObject(source);
  return converter;
}

// A converter is made when both sides map to a code page the platform handles, or when both sides
// are the same base and format even without a usable code page (851, {256, 3} or 5000 to itself).
// The code pages read back are what the converter stored.
TEST_F(TextConverter, WhichEncodingsMakeAConverter) {
  struct Case {
    const char* what;
    Encoding from, to;
    bool made;
    int32_t sourceCodePage, destinationCodePage;
  };
  const Case cases[] = {
      {"Latin 1 to EUC-JP", kLatin1, kEucJp, true, 1252, 900000},
      {"ISO-2022-JP to EUC-JP", kIso2022Jp, kEucJp, true, 900001, 900000},
      {"Shift-JIS to ISO-2022-JP", kShiftJis, kIso2022Jp, true, 932, 900001},
      {"UTF-16 (no valid code page to the platform) to UTF-8", kUtf16, kUtf8, true, 1200, 65001},
      {"UTF-7 to Latin 1", kUtf7, kLatin1, true, 65000, 1252},
      {"two bases of one code page", kLatin1, kLatin1Alias, true, 1252, 1252},
      {"EBCDIC to Latin 1", kEbcdic, kLatin1, true, 37, 1252},
      {"a code page the platform lacks (851)", {1041, 0}, kLatin1, false, 0, 0},
      {"that code page to itself", {1041, 0}, {1041, 0}, true, 851, 851},
      {"an unknown Unicode format", {256, 3}, kLatin1, false, 0, 0},
      {"the same unknown Unicode format", {256, 3}, {256, 3}, true, 0, 0},
      {"two unknown Unicode formats", {256, 3}, {256, 4}, false, 0, 0},
      {"an unlisted base", {5000, 0}, kLatin1, false, 0, 0},
      {"an unlisted base to itself", {5000, 0}, {5000, 0}, true, 0, 0},
      {"two different unlisted bases", {5000, 0}, {5001, 0}, false, 0, 0},
  };
  for (const Case& c : cases) {
    Object* converter = converterFor(c.from, c.to, 3, 9);  // variants take no part
    EXPECT_EQ(converter != nullptr, c.made) << c.what;
    if (converter) {
      EXPECT_EQ(asTextConverter(converter)->sourceCodePage, c.sourceCodePage) << c.what;
      EXPECT_EQ(asTextConverter(converter)->destinationCodePage, c.destinationCodePage) << c.what;
    }
    // Also reached with nil for rows that make no converter.
    RuntimeUnlockObject(converter);
  }
  // A nil encoding on either side gives no converter.
  Object* latin1 = getTextEncoding(1280, 0, 0);
  EXPECT_EQ(getTextConverter(nullptr, latin1), nullptr);
  EXPECT_EQ(getTextConverter(latin1, nullptr), nullptr);
  RuntimeUnlockObject(latin1);
}

// The bytes a conversion gives, or "nil".
std::string converted(Encoding from, Encoding to, const std::string& text) {
  Object* converter = converterFor(from, to);
  // A pair that makes no converter returns "no converter" rather than "nil", so a row can tell it
  // apart from a conversion that gave nil.
  if (!converter) return "no converter";
  String* in = testing::newStringOf(text);
  String* out = textConverterConvert(converter, in);
  const std::string result = out ? hexBytes(testing::bytesOf(out)) : "nil";
  unlockString(out);
  unlockString(in);
  RuntimeUnlockObject(converter);
  return result;
}

// Conversion goes through the platform's code pages. A character the target lacks becomes '?', the
// platform may choose a nearest character (A3 gives 'L'), and half a UTF-16 character at the end
// becomes EF BF BD. The Japanese targets pass through the run-time's own converters, and UTF-16 is
// little-endian (41 00 for 'A').
TEST_F(TextConverter, ConversionsThroughCodePages) {
  struct Case {
    const char* what;
    Encoding from, to;
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"Latin 1 to UTF-8", kLatin1, kUtf8, "'caf' E9", "'caf' C3 A9"},
      {"UTF-8 to Latin 1", kUtf8, kLatin1, "'caf' C3 A9", "'caf' E9"},
      {"a character Latin 1 lacks", kUtf8, kLatin1, "'a' E6 97 A5", "'a?'"},
      {"the platform's nearest character", kCentralEurope, kLatin1, "A3", "'L'"},
      {"DOS Latin US to Latin 1", kDosLatinUs, kLatin1, "82", "E9"},
      {"EBCDIC to Latin 1", kEbcdic, kLatin1, "C1 C2", "'AB'"},
      {"Latin 1 to UTF-16", kLatin1, kUtf16, "'A' E9", "41 00 E9 00"},
      {"UTF-16 to Latin 1", kUtf16, kLatin1, "41 00 E9 00", "'A' E9"},
      {"UTF-16 to UTF-8", kUtf16, kUtf8, "E5 65 2C 67", "E6 97 A5 E6 9C AC"},
      {"half a UTF-16 character at the end", kUtf16, kUtf8, "41 00 42", "41 EF BF BD"},
      {"Shift-JIS to UTF-8", kShiftJis, kUtf8, "93 FA 96 7B 'a'", "E6 97 A5 E6 9C AC 'a'"},
      {"UTF-8 to Shift-JIS", kUtf8, kShiftJis, "E6 97 A5 E6 9C AC 'a'", "93 FA 96 7B 'a'"},
      {"UTF-8 to UTF-7", kUtf8, kUtf7, "E6 97 A5 E6 9C AC E8 AA 9E", "'+ZeVnLIqe-'"},
      {"UTF-7 to UTF-8", kUtf7, kUtf8, "'+ZeVnLIqe-'", "E6 97 A5 E6 9C AC E8 AA 9E"},
      {"Latin 1 to EUC-JP through Shift-JIS", kLatin1, kEucJp, "'Hello'", "'Hello'"},
      {"UTF-8 to EUC-JP", kUtf8, kEucJp, "E6 97 A5 EF BD B1", "C6 FC 8E B1"},
      {"UTF-8 to ISO-2022-JP", kUtf8, kIso2022Jp, "E6 97 A5 'a'", "1B '$B' 46 7C 1B '(J' 'a'"},
      {"EUC-JP to UTF-16", kEucJp, kUtf16, "A4 A2 8E B1", "42 30 71 FF"},
      {"ISO-2022-JP to Latin 1", kIso2022Jp, kLatin1, "1B '$B' 24 22 1B '(J' 'a'", "'?a'"},
      {"EUC-JP to Shift-JIS", kEucJp, kShiftJis, "A4 A2", "82 A0"},
      {"Shift-JIS to EUC-JP", kShiftJis, kEucJp, "82 A0", "A4 A2"},
      {"EUC-JP to ISO-2022-JP", kEucJp, kIso2022Jp, "A4 A2", "1B '$B' 24 22 1B '(J'"},
      {"unknown to itself copies", {5000, 0}, {5000, 0}, "01 FF", "01 FF"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(converted(c.from, c.to, bytes(c.in)), hexBytes(bytes(c.out))) << c.what;
}

// When both sides share a code page, the same String comes back with one more reference, giving
// refCount 2: one for the test's own reference and one for out, and both are unlocked.
TEST_F(TextConverter, OneCodePageHandsBackTheSameString) {
  Object* converter = converterFor(kLatin1, kLatin1Alias);
  String* text = testing::newStringOf("caf\xE9");
  String* out = textConverterConvert(converter, text);
  EXPECT_EQ(out, text);
  EXPECT_EQ(text->refCount, 2);  // the caller's own reference
  unlockString(out);
  unlockString(text);
  RuntimeUnlockObject(converter);
}

// Nil text gives nil. textConverterClear is called before a fresh conversion, which still converts
// correctly.
TEST_F(TextConverter, NilTextAndNilObjects) {
  Object* converter = converterFor(kLatin1, kUtf8);
  EXPECT_EQ(textConverterConvert(converter, nullptr), nullptr);
  textConverterClear(converter);  // keeps no state: converting still works
  EXPECT_EQ(converted(kLatin1, kUtf8, "\xE9"), "C3 A9");
  RuntimeUnlockObject(converter);

  // Nil where an object is needed raises NilObjectException (reported as a
  // failed assertion in a process without compiled code).
  String* text = testing::newStringOf("a");
  // Each of the four nil-object calls below must add exactly one report to this count.
  const int reports = testing::failedAssertionCount();
  EXPECT_EQ(textConverterConvert(nullptr, text), nullptr);
  EXPECT_EQ(textEncodingBaseGetter(nullptr), 0);
  EXPECT_EQ(textEncodingVariantGetter(nullptr), 0);
  EXPECT_EQ(textEncodingFormatGetter(nullptr), 0);
  EXPECT_EQ(testing::failedAssertionCount(), reports + 4);
  unlockString(text);
}

// The getters return the numbers the encoding was made with, unchanged. Both this encoding and the
// name lookups for "Shift_JIS" give nil.
TEST_F(TextConverter, EncodingsHoldTheirNumbers) {
  Object* e = getTextEncoding(256, 7, 2);
  EXPECT_EQ(textEncodingBaseGetter(e), 256);
  EXPECT_EQ(textEncodingVariantGetter(e), 7);
  EXPECT_EQ(textEncodingFormatGetter(e), 2);
  EXPECT_EQ(textEncodingInternetName(e), nullptr);
  RuntimeUnlockObject(e);

  String* name = testing::newStringOf("Shift_JIS");
  EXPECT_EQ(getInternetTextEncoding(name), nullptr);
  EXPECT_EQ(getFontTextEncoding(name), nullptr);
  unlockString(name);
}

}  // namespace
}  // namespace quil
