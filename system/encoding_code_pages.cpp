/*
 * Maps the language's encoding bases (with a format for the Unicode bases) to Windows code pages
 * and decides whether a converter can join two encodings. codePageForEncoding settles the Unicode
 * bases by format, then searches the table, where the first row with the base wins.
 * converterCodePages looks up both sides and judges the pair. It asks the caller's check only
 * about code pages the run-time does not already handle itself.
 */
#include "encoding_code_pages.h"

namespace quil {

namespace {
// One table row. Several bases can share a code page: 1056 and 2561 both give 932, and 1280 and
// 1536 both give 1252.
struct BaseCodePage {
  int32_t base;
  int32_t codePage;
};

// Encoding bases (the language's numbering) and the code pages that carry
// them. The Unicode bases 256, 257 and 259 depend on the format instead.
constexpr BaseCodePage kBaseCodePages[] = {
    {0, 10000},
    {1, 10001},
    {6, 10006},
    {7, 10007},
    {35, 10081},
    {37, 10079},
    {518, 708},
    {1024, 437},
    {1029, 737},
    {1030, 775},
    {1040, 850},
    {1041, 851},
    {1042, 852},
    {1043, 855},
    {1044, 857},
    {1045, 860},
    {1046, 861},
    {1047, 862},
    {1048, 863},
    {1049, 864},
    {1050, 865},
    {1051, 866},
    {1052, 869},
    {1053, 874},
    {1056, 932},
    {1057, 936},
    {1058, 949},
    {1059, 950},
    {1280, 1252},
    {1281, 1250},
    {1282, 1251},
    {1283, 1253},
    {1284, 1254},
    {1285, 1255},
    {1286, 1256},
    {1287, 1257},
    {1288, 1258},
    {1296, 1361},
    {1536, 1252},
    {1585, 936},
    {2080, kIso2022JpCodePage},
    {2336, kEucJpCodePage},
    {2561, 932},
    {3073, 37},
    {3074, 37},
};

bool isUnicodeBase(int32_t base) { return base == 256 || base == 257 || base == 259; }

bool isJapanese(int32_t codePage) {
  return codePage == kShiftJisCodePage || codePage == kEucJpCodePage ||
         codePage == kIso2022JpCodePage;
}

// Zero means no code page and never passes. The run-time's Japanese pages and the three Unicode
// forms pass without asking, and only the remaining pages go to isValid.
bool usable(int32_t codePage, CodePageCheck isValid) {
  if (codePage == 0) return false;
  if (codePage == kEucJpCodePage || codePage == kIso2022JpCodePage) return true;
  if (codePage == kUtf16CodePage || codePage == kUtf7CodePage || codePage == kUtf8CodePage)
    return true;  // the platform does not list 1200 as valid, yet it is read here
  return isValid(codePage);
}
}  // namespace

int32_t codePageForEncoding(int32_t base, int32_t format) {
  if (isUnicodeBase(base)) {
    switch (format) {
      case 0:
        return kUtf16CodePage;
      case 1:
        return kUtf7CodePage;
      case 2:
        return kUtf8CodePage;
      default:
        return 0;
    }
  }
  // A linear search: a base missing from the table, such as 2, gives 0.
  for (const BaseCodePage& entry : kBaseCodePages)
    if (entry.base == base) return entry.codePage;
  return 0;
}

ConverterCodePages converterCodePages(int32_t sourceBase, int32_t sourceFormat,
                                      int32_t destinationBase, int32_t destinationFormat,
                                      CodePageCheck isValid) {
  const int32_t s = codePageForEncoding(sourceBase, sourceFormat);
  const int32_t d = codePageForEncoding(destinationBase, destinationFormat);
  bool possible;
  // With a code page missing on either side, only an identical encoding is possible. Base 256
  // format 5 to base 256 format 5 passes as a copy, but format 5 to format 6 does not, since both
  // give 0 yet differ in format.
  if (s == 0 || d == 0)
    possible = s == d && sourceBase == destinationBase &&
               (!isUnicodeBase(sourceBase) || sourceFormat == destinationFormat);
  else
    possible =
        s == d || (isJapanese(s) && isJapanese(d)) || (usable(s, isValid) && usable(d, isValid));
  return {possible, s, d};
}

}  // namespace quil
