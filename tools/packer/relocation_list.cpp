/*
 * Turns data relocations into skip and run words. After sorting by offset and refusing any two
 * words closer than 4 bytes, it walks them with a byte cursor, skipping to each next offset and
 * then covering as many adjacent same-base words as one run allows.
 */
#include "relocation_list.h"

#include <algorithm>

#include "runtime/base/hex_text.h"

namespace quil {

bool encodeRelocationWords(std::vector<DataRelocation> relocations,
                           std::vector<std::uint16_t>& words, std::string& error) {
  std::stable_sort(
      relocations.begin(), relocations.end(),
      [](const DataRelocation& a, const DataRelocation& b) { return a.offset < b.offset; });
  for (std::size_t i = 1; i < relocations.size(); ++i) {
    // The list is sorted, so the difference cannot wrap; a duplicate offset gives 0 and is refused
    // too.
    if (relocations[i].offset - relocations[i - 1].offset < 4) {
      error = "relocated data words at offsets " + hexText(relocations[i - 1].offset) + " and " +
              hexText(relocations[i].offset) + " overlap";
      return false;
    }
  }

  words.clear();
  // The loader's cursor is a byte position; it only moves by skips and runs.
  std::uint64_t cursor = 0;
  std::size_t i = 0;
  while (i < relocations.size()) {
    const DataRelocation& first = relocations[i];
    // Example: code words at 0x10 and 0x14, then a data word at 0x18, give skips totalling 0x10, a
    // code run of 2 that leaves the cursor at 0x18, then a data run of 1 with no skip.
    std::uint64_t gap = first.offset - cursor;
    while (gap > 0) {
      // A gap longer than kRelocMaxSkip becomes several skip words.
      const std::uint32_t step =
          static_cast<std::uint32_t>(std::min<std::uint64_t>(gap, kRelocMaxSkip));
      words.push_back(relocSkipWord(step));
      gap -= step;
    }
    std::uint32_t count = 1;
    while (i + count < relocations.size() && count < kRelocMaxRun &&
           relocations[i + count].base == first.base &&
           relocations[i + count].offset == first.offset + 4 * count) {
      ++count;
    }
    const std::uint16_t kind = first.base == RelocationBase::Code ? kRelocCodeRun : kRelocDataRun;
    words.push_back(relocRunWord(kind, count));
    // Kept in 64 bits so that a run ending at the top of the 32-bit range cannot wrap.
    cursor = static_cast<std::uint64_t>(first.offset) + 4u * count;
    i += count;
  }
  return true;
}

Bytes relocationWordsToBytes(const std::vector<std::uint16_t>& words) {
  Bytes out;
  out.reserve(words.size() * 2);
  for (std::uint16_t w : words) appendLE16(out, w);
  return out;
}

}  // namespace quil
