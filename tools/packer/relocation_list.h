// Encoder for the data relocation list (data2): the words that tell the loader
// which 32-bit words of the data image get the code base or the data base
// added (their forms are in tools/sdk/image_format.h). Part of the portable
// image-writer API shared with the run-time tests.
#ifndef QUIL_PACKER_RELOCATION_LIST_H
#define QUIL_PACKER_RELOCATION_LIST_H

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/base/byte_order.h"
#include "tools/sdk/image_format.h"

namespace quil {

enum class RelocationBase : std::uint8_t { Code, Data };

// One 32-bit word of the data image, at byte offset `offset`, that holds an
// offset into the code image (Code) or into the data image (Data).
struct DataRelocation {
  std::uint32_t offset;
  RelocationBase base;
};

// Encodes the relocations (any order) as the shortest word list of skips,
// code runs and data runs. Fails when two relocated words overlap.
bool encodeRelocationWords(std::vector<DataRelocation> relocations,
                           std::vector<std::uint16_t>& words, std::string& error);

// The list as stored in data2.
Bytes relocationWordsToBytes(const std::vector<std::uint16_t>& words);

}  // namespace quil

#endif
