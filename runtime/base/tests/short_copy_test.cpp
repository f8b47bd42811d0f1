#include "runtime/base/short_copy.h"

#include <gtest/gtest.h>

#include <vector>

namespace quil {
namespace {

// Every length across the widths' seams, at every misalignment of source and
// target: exactly the n bytes arrive and not one byte around them is touched.
TEST(ShortCopy, CopiesExactlyTheBytesAskedForAtEveryLengthAndAlignment) {
  for (size_t n = 0; n <= 70; ++n) {
    for (size_t fromOffset = 0; fromOffset < 4; ++fromOffset) {
      for (size_t toOffset = 0; toOffset < 4; ++toOffset) {
        std::vector<uint8_t> source(n + 8), target(n + 16, 0xEE);
        for (size_t i = 0; i < source.size(); ++i) source[i] = uint8_t(i * 7 + 1);
        copyBytes(target.data() + 4 + toOffset, source.data() + fromOffset, n);
        for (size_t i = 0; i < target.size(); ++i) {
          const bool inside = i >= 4 + toOffset && i < 4 + toOffset + n;
          const uint8_t expected = inside ? source[fromOffset + i - 4 - toOffset] : 0xEE;
          ASSERT_EQ(target[i], expected)
              << "n " << n << ", byte " << i << ", offsets " << fromOffset << "/" << toOffset;
        }
      }
    }
  }
}

}  // namespace
}  // namespace quil
