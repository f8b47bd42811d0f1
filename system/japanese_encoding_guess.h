// Recognises which of the three Japanese encodings a text is in, from the
// byte values only EUC-JP, only Shift-JIS or only ISO-2022-JP use. Portable,
// like the converters.
#pragma once
#include <cstddef>
#include <cstdint>

namespace quil {

// The language's encoding bases of the three.
constexpr int32_t kIso2022JpBase = 2080;
constexpr int32_t kEucJpBase = 2336;
constexpr int32_t kShiftJisBase = 2561;

// kIso2022JpBase, kEucJpBase or kShiftJisBase; 0 when the text has no
// Japanese characters or could be EUC-JP as well as Shift-JIS. Reads only
// the n bytes given.
int32_t guessJapaneseBase(const uint8_t* text, size_t n);

}  // namespace quil
