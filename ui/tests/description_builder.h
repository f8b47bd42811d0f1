// Builds description bodies byte by byte for the reader's tests.
#pragma once
#include <cstdint>
#include <string>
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

}  // namespace quil::testing
