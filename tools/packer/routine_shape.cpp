#include "routine_shape.h"

#include "runtime/base/hex_text.h"

namespace quil {

namespace {

// Walks a frame map from just behind its 2F byte; returns the offset of the
// 0 byte that ends it, or npos when the bytes run out first. Entry sizes: a
// catch clause (4) takes 7 bytes, a string or object local (5, 6) 3, any
// other byte 1.
std::size_t frameMapEnd(const Bytes& code, std::size_t at) {
    while (at < code.size()) {
        switch (code[at]) {
            case 0x00: return at;
            case 0x04: at += 7; break;
            case 0x05:
            case 0x06: at += 3; break;
            default: at += 1; break;
        }
    }
    return std::string::npos;
}

std::size_t findEndMarker(const Bytes& code) {
    for (std::size_t i = 3; i + 3 <= code.size(); ++i) {
        if (code[i] == 0xC9 && code[i + 1] == 0xC3 && code[i + 2] == kFrameMapStart) return i;
    }
    return std::string::npos;
}

bool endsWith(const Bytes& code, std::uint8_t a, std::uint8_t b) {
    return code.size() >= 5 && code[code.size() - 2] == a && code[code.size() - 1] == b;
}

}  // namespace

bool shapeRoutine(const Bytes& contents, ShapedRoutine& routine, std::string& reason) {
    Bytes code = contents;
    while (!code.empty() && code.back() == 0x90) code.pop_back();

    if (code.size() < 3 || code[0] != 0x55 || code[1] != 0x89 || code[2] != 0xE5) {
        reason = "does not start with push ebp; mov ebp,esp (55 89 E5)";
        return false;
    }

    const std::size_t marker = findEndMarker(code);
    if (marker != std::string::npos) {
        if (frameMapEnd(code, marker + 3) != code.size() - 1) {
            reason = "has the routine end marker C9 C3 2F at +" + hexText(static_cast<std::uint32_t>(marker)) +
                     ", but no frame map ending with 0 follows it up to the routine's end";
            return false;
        }
        routine.code = std::move(code);
        routine.ending = RoutineEnding::FrameMap;
        return true;
    }

    if (endsWith(code, 0xC9, 0xC3)) {
        routine.ending = RoutineEnding::LeaveRet;
    } else if (endsWith(code, 0x5D, 0xC3)) {
        code[code.size() - 2] = 0xC9;
        routine.ending = RoutineEnding::PopRet;
    } else {
        reason = "does not end with leave; ret";
        return false;
    }
    code.push_back(kFrameMapStart);
    code.push_back(0x00);
    routine.code = std::move(code);
    return true;
}

}  // namespace quil
