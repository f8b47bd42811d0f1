// Any bytes as a menu description body: the reader either refuses them or
// returns a bar whose texts lie inside them, no deeper than its limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "ui/menu_description.h"

namespace {

void checkInside(std::string_view v, const uint8_t* data, size_t size) {
  if (v.empty()) return;
  const auto* p = reinterpret_cast<const uint8_t*>(v.data());
  if (p < data || p + v.size() > data + size) std::abort();
}

void checkRecords(const std::vector<quil::MenuRecord>& records, const uint8_t* data, size_t size,
                  int depth) {
  if (depth > quil::kMaxMenuDepth + 1) std::abort();
  for (const quil::MenuRecord& r : records) {
    checkInside(r.text, data, size);
    checkInside(r.commandKey, data, size);
    checkInside(r.thirdText, data, size);
    if (r.kind < 0 || r.kind > 2 || r.classIndex < 0 || r.classIndex >= 16) std::abort();
    checkRecords(r.items, data, size, depth + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  quil::MenuBarDescription bar;
  if (quil::parseMenuDescription(data, uint32_t(size), 16, &bar) != quil::DescriptionFault::kNone)
    return 0;
  checkRecords(bar.menus, data, size, 0);
  return 0;
}
