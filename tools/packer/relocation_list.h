// Encoder for the data relocation list (data2): the words that tell the loader
// which 32-bit words of the data image get the code base or the data base
// added. Part of the portable image-writer API shared with the run-time tests.
#ifndef QUIL_PACKER_RELOCATION_LIST_H
#define QUIL_PACKER_RELOCATION_LIST_H

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/base/byte_order.h"

namespace quil {

enum class RelocationBase : std::uint8_t { Code, Data };

// One 32-bit word of the data image, at byte offset `offset`, that holds an
// offset into the code image (Code) or into the data image (Data).
struct DataRelocation {
    std::uint32_t offset;
    RelocationBase base;
};

// Word forms the loader understands. The loader also takes 0x4600 as a code
// run; the packer only writes the three below.
constexpr std::uint16_t kRelocSkip = 0x8000;     // + (bytes - 1), 1..4096 bytes
constexpr std::uint16_t kRelocCodeRun = 0x4000;  // + (words - 1), 1..512 words
constexpr std::uint16_t kRelocDataRun = 0x4200;  // + (words - 1), 1..512 words
constexpr std::uint32_t kRelocMaxSkip = 4096;
constexpr std::uint32_t kRelocMaxRun = 512;

// Encodes the relocations (any order) as the shortest word list of skips and
// runs. Fails when two relocated words overlap.
bool encodeRelocationWords(std::vector<DataRelocation> relocations,
                           std::vector<std::uint16_t>& words, std::string& error);

// The list as stored in data2: each word little-endian.
Bytes relocationWordsToBytes(const std::vector<std::uint16_t>& words);

}  // namespace quil

#endif
