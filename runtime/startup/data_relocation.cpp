/*
 * Walks the relocation list word by word with a byte cursor into the data image. Skip words
 * advance the cursor. Run words add the code or data base to the next n little-endian 32-bit
 * words. Other words are ignored. Bounds are checked before each run writes, so a failing list
 * stops with a reason, while runs already applied stay applied.
 */
#include "data_relocation.h"

#include "runtime/base/byte_order.h"
#include "tools/sdk/image_format.h"

namespace quil {

bool applyDataRelocations(uint8_t* data, uint32_t dataLength, const uint8_t* list,
                          uint32_t listLength, uint32_t codeBase, uint32_t dataBase,
                          std::string* why) {
  uint64_t cursor = 0;  // wide, so that no sum can wrap past the bound check
  const uint32_t words = listLength / 2;
  for (uint32_t i = 0; i < words; ++i) {
    const uint16_t w = readLE16(list + 2 * i);
    if (isRelocSkip(w)) {
      cursor += relocSkipBytes(w);
      if (cursor > dataLength) {
        *why = "relocation word " + std::to_string(i) + " skips past the end of the data image";
        return false;
      }
      continue;
    }
    uint32_t base;
    switch (relocRunKind(w)) {
      case kRelocCodeRun:
      case kRelocCodePointerRun:
        base = codeBase;
        break;
      case kRelocDataRun:
        base = dataBase;
        break;
      default:
        continue;  // not a relocation word; the cursor stays
    }
    const uint32_t n = relocRunWords(w);
    // A run covers 4n bytes from the cursor: at cursor 8 with n of 3 it writes bytes 8 to 19,
    // which needs a data length of at least 20.
    if (cursor + 4ull * n > dataLength) {
      *why = "relocation word " + std::to_string(i) + " relocates past the end of the data image";
      return false;
    }
    for (uint32_t k = 0; k < n; ++k, cursor += 4) {
      uint8_t* p = data + cursor;
      // The sum wraps modulo 2^32, matching 32-bit addresses. The cursor ends just past the run,
      // so a following run starts where this one stopped.
      writeLE32(p, readLE32(p) + base);
    }
  }
  return true;
}

}  // namespace quil
