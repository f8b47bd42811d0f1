// Placement of every kept section of the input objects: routines back to back
// in the code image, data sections (aligned) behind the data image's header, then uninitialised
// data and COMMON symbols as zeroes. Also the table of external symbols, which tells where each
// defined name landed.
#ifndef QUIL_PACKER_IMAGE_LAYOUT_H
#define QUIL_PACKER_IMAGE_LAYOUT_H

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "coff_reader.h"
#include "routine_shape.h"
#include "runtime/base/byte_order.h"
#include "section_rules.h"
#include "tools/sdk/image_format.h"

namespace quil {

struct ObjectFile {
  std::string name;  // as given on the command line; used in messages
  CoffObject coff;
};

enum class Space { Code, Data };

struct Location {
  Space space;
  std::uint32_t offset;  // in code1 or data1
};

// Where one kept section went.
struct PlacedSection {
  SectionRole role = SectionRole::Skip;
  std::optional<Location> base;
  std::uint32_t length = 0;         // bytes occupied in the image
  std::uint32_t contentLength = 0;  // bytes relocations may touch
  std::string routineName;          // code: the routine's symbol, or the section name
  RoutineEnding ending = RoutineEnding::LeaveRet;
};

struct GlobalSymbol {
  Location location;
  std::string objectName;  // the definer, or "(common)"
};

struct CommonPlacement {
  std::string name;
  Location location;
  std::uint32_t size;
};

struct ImageLayout {
  Bytes code1;
  Bytes data1;  // starts with the header (kDataHeaderSize bytes), filled in later
  std::vector<std::vector<PlacedSection>> sections;  // [object][section]
  std::map<std::string, GlobalSymbol> globals;
  std::vector<CommonPlacement> commons;
};

// Throws PackError for sections that cannot be placed, routines of the wrong
// shape, and external symbols defined twice.
ImageLayout layoutImage(const std::vector<ObjectFile>& objects);

// "a.o .text$f+0x1c": how messages name a place in an input section.
std::string placeName(const ObjectFile& object, const CoffSection& section, std::uint32_t offset);

}  // namespace quil

#endif
