// Which Windows code page stands for each of the language's encoding
// numbers, and which pairs of encodings a converter can join. Portable: the
// platform's verdict on a code page comes in as a function.
#pragma once
#include <cstdint>

namespace quil {

// The run-time's own numbers for the two Japanese encodings it converts
// itself; they never reach the platform.
constexpr int32_t kEucJpCodePage = 900000;
constexpr int32_t kIso2022JpCodePage = 900001;
constexpr int32_t kShiftJisCodePage = 932;
constexpr int32_t kUtf16CodePage = 1200;  // little-endian
constexpr int32_t kUtf7CodePage = 65000;
constexpr int32_t kUtf8CodePage = 65001;

// 0: the base has no code page (or a Unicode base has a format other than
// 0 UTF-16, 1 UTF-7, 2 UTF-8). The variant never matters.
int32_t codePageForEncoding(int32_t base, int32_t format);

using CodePageCheck = bool (*)(int32_t codePage);

struct ConverterCodePages {
  bool possible;
  int32_t source;
  int32_t destination;
};

// A converter joins two encodings when they share a code page (then it
// copies), when both are Japanese (932 and the run-time's own two), or when
// both code pages are usable: the run-time's own and the Unicode forms
// always, any other when `isValid` says so. Two encodings without a code
// page share one only when they are the same base: different unknown
// encodings are not the same encoding.
ConverterCodePages converterCodePages(int32_t sourceBase, int32_t sourceFormat,
                                      int32_t destinationBase, int32_t destinationFormat,
                                      CodePageCheck isValid);

}  // namespace quil
