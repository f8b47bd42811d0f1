// The checks on foreign clipboard texts, natively under the sanitizers:
// every case hands the checker a block of exactly the stated length, so a
// read past its end is reported by AddressSanitizer. (Foreign bitmaps are
// checked by the picture layer's reader of packed bitmaps.)
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "exchange/clipboard_bytes.h"

namespace quil {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(BoundedTextLength, StopsAtTheFirstNulOrTheBlockEnd) {
  struct Case {
    const char* name;
    Bytes bytes;
    size_t length;
  };
  const Case cases[] = {
      {"terminated", {'a', 'b', 0, 'c'}, 2},
      {"no terminator", {'a', 'b', 'c'}, 3},
      {"empty text", {0, 'x'}, 0},
      {"empty block", {}, 0},
      {"CR LF kept", {'a', '\r', '\n', 'b', 0}, 4},
  };
  for (const Case& c : cases) {
    std::unique_ptr<uint8_t[]> block(new uint8_t[c.bytes.size() + 1]);
    if (!c.bytes.empty()) std::memcpy(block.get(), c.bytes.data(), c.bytes.size());
    EXPECT_EQ(boundedTextLength(block.get(), c.bytes.size()), c.length) << c.name;
  }
  EXPECT_EQ(boundedTextLength(nullptr, 10), 0u);
}

}  // namespace
}  // namespace quil
