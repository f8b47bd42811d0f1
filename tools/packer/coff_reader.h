// Reader for i386 COFF object files (.o from the mingw gcc and as): file
// header, section table with contents and relocations, symbol table with aux
// records, string table. It checks bounds and the machine type; what the
// sections and symbols mean for an image is decided by the packer.
#ifndef QUIL_PACKER_COFF_READER_H
#define QUIL_PACKER_COFF_READER_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/base/byte_order.h"

namespace quil {

struct CoffRelocation {
  std::uint32_t offset;       // in the section
  std::uint32_t symbolIndex;  // index into CoffObject::symbols
  std::uint16_t type;
};

struct CoffSection {
  std::string name;
  std::uint32_t characteristics = 0;
  std::uint32_t size = 0;  // SizeOfRawData: padded size, also for .bss
  Bytes data;              // contents; empty for uninitialised data
  std::vector<CoffRelocation> relocations;
  // Unpadded length from the section's definition aux record, when present.
  std::optional<std::uint32_t> definedLength;

  // Alignment in bytes from the characteristics (16 when none is given).
  std::uint32_t alignment() const;
  bool isUninitialized() const;
};

struct CoffSymbol {
  std::string name;
  std::uint32_t value = 0;
  std::int16_t sectionNumber = 0;  // 1-based section; 0 undefined or common
  std::uint16_t type = 0;
  std::uint8_t storageClass = 0;
  std::uint8_t auxCount = 0;
  bool isAuxSlot = false;  // this table slot is an aux record of the symbol before it

  bool isFunction() const;
};

struct CoffObject {
  std::vector<CoffSection> sections;
  std::vector<CoffSymbol> symbols;  // one entry per table slot, aux slots included
};

// Parses an object file. `displayName` names the file in error messages.
// Throws PackError for anything that is not a well-formed i386 COFF object.
CoffObject readCoffObject(const Bytes& file, const std::string& displayName);

}  // namespace quil

#endif
