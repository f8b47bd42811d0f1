// Constants of the i386 COFF object format as the mingw tools write it.
#ifndef QUIL_PACKER_COFF_FORMAT_H
#define QUIL_PACKER_COFF_FORMAT_H

#include <cstdint>

namespace quil::coff {

constexpr std::uint16_t kMachineI386 = 0x014C;

constexpr std::size_t kFileHeaderSize = 20;
constexpr std::size_t kSectionHeaderSize = 40;
constexpr std::size_t kRelocationSize = 10;
constexpr std::size_t kSymbolSize = 18;

// Section characteristics.
constexpr std::uint32_t kScnCntCode = 0x00000020;
constexpr std::uint32_t kScnCntInitializedData = 0x00000040;
constexpr std::uint32_t kScnCntUninitializedData = 0x00000080;
constexpr std::uint32_t kScnLnkInfo = 0x00000200;
constexpr std::uint32_t kScnLnkRemove = 0x00000800;
constexpr std::uint32_t kScnLnkComdat = 0x00001000;
constexpr std::uint32_t kScnAlignMask = 0x00F00000;
constexpr std::uint32_t kScnLnkNrelocOvfl = 0x01000000;

// Special section numbers of symbols.
constexpr std::int16_t kSymUndefined = 0;
constexpr std::int16_t kSymAbsolute = -1;
constexpr std::int16_t kSymDebug = -2;

// Storage classes.
constexpr std::uint8_t kClassExternal = 2;
constexpr std::uint8_t kClassStatic = 3;
constexpr std::uint8_t kClassLabel = 6;
constexpr std::uint8_t kClassFunction = 101;
constexpr std::uint8_t kClassFile = 103;
constexpr std::uint8_t kClassSection = 104;
constexpr std::uint8_t kClassWeakExternal = 105;

// Symbol type: the complex-type nibble says "function".
constexpr std::uint16_t kTypeFunction = 0x20;

// i386 relocation types.
constexpr std::uint16_t kRelAbsolute = 0x0000;
constexpr std::uint16_t kRelDir32 = 0x0006;
constexpr std::uint16_t kRelDir32Nb = 0x0007;
constexpr std::uint16_t kRelSection = 0x000A;
constexpr std::uint16_t kRelSecRel = 0x000B;
constexpr std::uint16_t kRelRel32 = 0x0014;

}  // namespace quil::coff

#endif
