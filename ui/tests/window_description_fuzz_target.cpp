// Any bytes as a description body: the reader either refuses them or returns
// views that lie inside them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "ui/window_description.h"

namespace {
void checkInside(std::string_view v, const uint8_t* data, size_t size) {
  if (v.empty()) return;
  const auto* p = reinterpret_cast<const uint8_t*>(v.data());
  if (p < data || p + v.size() > data + size) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  quil::WindowDescription w;
  if (quil::parseWindowDescription(data, uint32_t(size), 16, &w) != quil::DescriptionFault::kNone)
    return 0;
  for (const auto& p : w.properties) checkInside(p.value, data, size);
  for (const auto& c : w.controls)
    for (const auto& p : c.properties) checkInside(p.name, data, size);
  for (const auto& b : w.bindings) checkInside(b.targetPart, data, size);
  return 0;
}
