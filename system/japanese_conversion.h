// The run-time's own converters between Shift-JIS (code page 932) and the
// two Japanese encodings the platform does not convert: EUC-JP and
// ISO-2022-JP. Plain C++ without platform headers, so they are checked and
// fuzzed natively as well as in the run-time.
//
// Each reads exactly the n bytes given and never looks past them: a lead
// byte or an escape cut off by the end of the text is copied as it is.
// Bytes that form no character of the source encoding are copied too, so
// malformed text loses nothing.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace quil {

// Two-byte characters become their Shift-JIS pairs, 0x8E + katakana the
// one-byte katakana; everything else is copied.
std::string eucJpToShiftJis(const uint8_t* text, size_t n);

// The reverse: pairs of the JIS X 0208 rows, and half-width katakana as
// 0x8E + the byte.
std::string shiftJisToEucJp(const uint8_t* text, size_t n);

// Follows the escapes: ESC ( B, ESC ( H, ESC ( J one-byte text; ESC ( I
// katakana (0x21..0x5F, written with 0x80 added); ESC $ x and ESC K JIS
// pairs. CR and LF return to one-byte text. Recognised escapes are dropped;
// any other escape is copied and returns to one-byte text.
std::string iso2022JpToShiftJis(const uint8_t* text, size_t n);

// JIS pairs after ESC $ B, katakana after ESC ( I, everything else after
// ESC ( J; an escape is written only when the mode changes, and the text
// always ends in one-byte mode.
std::string shiftJisToIso2022Jp(const uint8_t* text, size_t n);

inline std::string eucJpToShiftJis(const std::string& s) {
  return eucJpToShiftJis(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}
inline std::string shiftJisToEucJp(const std::string& s) {
  return shiftJisToEucJp(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}
inline std::string iso2022JpToShiftJis(const std::string& s) {
  return iso2022JpToShiftJis(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}
inline std::string shiftJisToIso2022Jp(const std::string& s) {
  return shiftJisToIso2022Jp(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

}  // namespace quil
