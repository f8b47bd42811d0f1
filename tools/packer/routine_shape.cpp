/*
 * Checks and normalises one routine's bytes. Trailing NOPs are dropped, and the prologue must open
 * the routine. It must then end either with an existing end marker whose frame map reaches the
 * last byte, or with leave; ret or pop ebp; ret, which gets an empty frame map appended.
 */
#include "routine_shape.h"

#include <algorithm>
#include <iterator>

#include "runtime/base/hex_text.h"

namespace quil {

namespace {

constexpr std::uint8_t kNop = 0x90;     // alignment padding
constexpr std::uint8_t kPopEbp = 0x5D;  // gcc's pop ebp; ret ending

// Walks a frame map from just behind its 2F byte; returns the offset of the
// 0 byte that ends it, or npos when the bytes run out first.
std::size_t frameMapEnd(const Bytes& code, std::size_t at) {
  while (at < code.size()) {
    if (code[at] == kFrameMapEnd) return at;
    // Each entry's size comes from its first byte, so an entry that steps past the end yields
    // npos.
    at += frameMapEntrySize(code[at]);
  }
  return std::string::npos;
}

std::size_t findEndMarker(const Bytes& code) {
  // The search starts after the prologue, so the marker cannot overlap it; the first match is
  // taken.
  for (std::size_t i = std::size(kRoutinePrologue); i + kRoutineEndMarkerSize <= code.size(); ++i) {
    if (isRoutineEndMarker(&code[i])) return i;
  }
  return std::string::npos;
}

bool startsWithPrologue(const Bytes& code) {
  return code.size() >= std::size(kRoutinePrologue) &&
         std::equal(std::begin(kRoutinePrologue), std::end(kRoutinePrologue), code.begin());
}

bool endsWith(const Bytes& code, std::uint8_t a, std::uint8_t b) {
  // Requiring room for the prologue plus two bytes keeps the ending from overlapping it: a bare 55
  // 89 E5 C3 is refused.
  return code.size() >= std::size(kRoutinePrologue) + 2 && code[code.size() - 2] == a &&
         code[code.size() - 1] == b;
}

}  // namespace

bool shapeRoutine(const Bytes& contents, ShapedRoutine& routine, std::string& reason) {
  Bytes code = contents;
  while (!code.empty() && code.back() == kNop) code.pop_back();

  if (!startsWithPrologue(code)) {
    reason = "does not start with push ebp; mov ebp,esp (55 89 E5)";
    return false;
  }

  const std::size_t marker = findEndMarker(code);
  if (marker != std::string::npos) {
    // code.size() - 1 is the last byte, so the map's closing 0 must be exactly there, with nothing
    // after it.
    if (frameMapEnd(code, marker + kRoutineEndMarkerSize) != code.size() - 1) {
      reason = "has the routine end marker C9 C3 2F at +" +
               hexText(static_cast<std::uint32_t>(marker)) +
               ", but no frame map ending with 0 follows it up to the routine's end";
      return false;
    }
    routine.code = std::move(code);
    routine.ending = RoutineEnding::FrameMap;
    return true;
  }

  if (endsWith(code, kLeave, kRet)) {
    routine.ending = RoutineEnding::LeaveRet;
  } else if (endsWith(code, kPopEbp, kRet)) {
    // Only the pop byte is changed, so the routine keeps its length.
    code[code.size() - 2] = kLeave;
    routine.ending = RoutineEnding::PopRet;
  } else {
    reason = "does not end with leave; ret";
    return false;
  }
  code.push_back(kFrameMapStart);
  code.push_back(kFrameMapEnd);
  routine.code = std::move(code);
  return true;
}

}  // namespace quil
