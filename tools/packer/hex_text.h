// Hexadecimal numbers in messages and the map file.
#ifndef QUIL_PACKER_HEX_TEXT_H
#define QUIL_PACKER_HEX_TEXT_H

#include <cstdint>
#include <string>

namespace quil {

// "0x1c"; with `digits`, zero-padded to that many digits ("0x0000001c").
inline std::string hexText(std::uint32_t value, int digits = 1) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    do {
        out.insert(out.begin(), kDigits[value & 15]);
        value >>= 4;
    } while (value != 0 || static_cast<int>(out.size()) < digits);
    return "0x" + out;
}

}  // namespace quil

#endif
