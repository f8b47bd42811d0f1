// The key-code mapping, natively under the sanitizers: listed codes, codes
// the table leaves out, the direct form and absurd codes.
#include <gtest/gtest.h>

#include <climits>

#include "system/key_codes.h"

namespace quil {
namespace {

TEST(KeyCodes, MapsToVirtualKeysOrToNone) {
  struct Case {
    const char* name;
    int32_t code;
    int32_t key;
  };
  const Case cases[] = {
      {"A", 0, 0x41},
      {"space", 49, 0x20},
      {"return", 36, 0x0D},
      {"keypad 7", 89, 0x67},
      {"keypad 8", 91, 0x68},
      {"up", 126, 0x26},
      {"unlisted 10", 10, -1},
      {"unlisted 52", 52, -1},
      {"unlisted 127", 127, -1},
      {"direct A", 66 * 65536, 0x41},
      {"direct 255", 256 * 65536, 255},
      {"direct 0", 1 * 65536, 0},
      {"direct beyond 255", 257 * 65536, -1},
      {"between the forms", 128, -1},
      {"low half set", 65535, -1},
      {"negative", -1, -1},
      {"most negative", INT_MIN, -1},
      {"largest", INT_MAX, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(virtualKeyOfKeyCode(c.code), c.key) << c.name;
}

}  // namespace
}  // namespace quil
