// Builds description bodies byte by byte for the reader's tests.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace quil::testing {

class DescriptionBuilder {
 public:
  DescriptionBuilder& integer(int32_t value) {
    const bool negative = value < 0 && value != INT32_MIN;
    uint32_t magnitude = negative ? 0u - uint32_t(value) : uint32_t(value);
    uint8_t first = uint8_t((magnitude & 0x3F) | (negative || value == INT32_MIN ? 0x40 : 0));
    magnitude >>= 6;
    if (magnitude) first |= 0x80;
    bytes.push_back(first);
    while (magnitude) {
      uint8_t b = uint8_t(magnitude & 0x7F);
      magnitude >>= 7;
      if (magnitude) b |= 0x80;
      bytes.push_back(b);
    }
    return *this;
  }
  DescriptionBuilder& text(const std::string& s) {
    integer(int32_t(s.size()));
    bytes.insert(bytes.end(), s.begin(), s.end());
    return *this;
  }
  DescriptionBuilder& pair(const std::string& name, const std::string& value) {
    return text(name).text(value);
  }
  std::vector<uint8_t> bytes;
};

using Properties = std::vector<std::pair<std::string, std::string>>;

// One control of a window description: its class index and property texts.
struct ControlText {
  int32_t classIndex;
  Properties properties;
};

// A control's properties with its name and bounds first, as descriptions
// list them, then the others.
inline Properties placed(const char* name, int left, int top, int width, int height,
                         Properties more = {}) {
  Properties p = {{"Name", name},
                  {"Left", std::to_string(left)},
                  {"Top", std::to_string(top)},
                  {"Width", std::to_string(width)},
                  {"Height", std::to_string(height)}};
  p.insert(p.end(), more.begin(), more.end());
  return p;
}

// A whole window description as the image stores it, its length field
// first: a window of class `windowClass`, `width` by `height`, holding the
// controls in order.
inline std::vector<uint8_t> windowDescription(int32_t windowClass, int width, int height,
                                              const std::vector<ControlText>& controls) {
  DescriptionBuilder d;
  d.integer(2).integer(windowClass);
  d.pair("Width", std::to_string(width)).pair("Height", std::to_string(height));
  d.integer(int32_t(controls.size()));
  for (const ControlText& c : controls) {
    d.integer(c.classIndex).integer(int32_t(c.properties.size()));
    for (const auto& [n, v] : c.properties) d.pair(n, v);
  }
  d.integer(0);
  const uint32_t n = uint32_t(d.bytes.size());  // little-endian, as the image stores it
  std::vector<uint8_t> out = {uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)};
  out.insert(out.end(), d.bytes.begin(), d.bytes.end());
  return out;
}

}  // namespace quil::testing
