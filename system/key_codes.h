// The language's key codes and modifier bits as the keyboard object maps
// them to the platform's virtual keys. Codes 0 to 127 are the language's own
// key numbers; a larger code carries a virtual key directly in its high half
// (key + 1) << 16. Anything that maps to no virtual key in 0..255 is no key:
// the caller answers "not down" without asking the system.
#pragma once
#include <cstdint>

namespace quil {

// The modifier bits of the recorded word and of the keyboard's properties.
constexpr int32_t kCommandBit = 0x100;
constexpr int32_t kShiftBit = 0x200;
constexpr int32_t kOptionBit = 0x800;
constexpr int32_t kControlBit = 0x1000;

// The virtual key of a key code, or -1 for none.
int32_t virtualKeyOfKeyCode(int32_t code);

}  // namespace quil
