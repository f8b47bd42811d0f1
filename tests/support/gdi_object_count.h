// The process's GDI objects, counted where Windows and Wine keep them: the
// handle table at PEB + 0x94, 65,536 entries of 24 bytes, an entry in use
// when its type byte (offset 14) is non-zero. GetGuiResources cannot serve:
// under Wine it always answers 0.
#pragma once
#include <windows.h>

#include <cstdint>

namespace quil::testing {

inline int gdiObjectCount() {
  const uint8_t* peb = nullptr;
  __asm__("movl %%fs:0x30, %0" : "=r"(peb));
  const uint8_t* table = *reinterpret_cast<const uint8_t* const*>(peb + 0x94);
  int n = 0;
  for (int i = 0; i < 65536; ++i)
    if (table[i * 24 + 14]) ++n;
  return n;
}

}  // namespace quil::testing
