// Shortcut texts natively: from command keys, from virtual keys, and back.
#include <gtest/gtest.h>

#include "ui/shortcut_text.h"

namespace quil {
namespace {

// A plain character such as Q, q or a comma gains Ctrl and is upper-cased, while F5 and Del stand
// alone. Modifiers always print as Ctrl, Shft, Alt in that order, whatever order they come in. In
// Shift-- the last dash is the key.
TEST(ShortcutText, FromCommandKeys) {
  const struct {
    const char* commandKey;
    const char* text;
  } cases[] = {
      {"Q", "Ctrl+Q"},
      {"q", "Ctrl+Q"},
      {"Shift-Q", "Ctrl+Shft+Q"},
      {"F5", "F5"},
      {"Control-F5", "Ctrl+F5"},
      {"Alt-F4", "Alt+F4"},
      {"option-shift-alt-Z", "Ctrl+Shft+Alt+Z"},  // option shows nothing
      {"Option-F2", "F2"},
      {"Hyper-X", "Ctrl+X"},  // unknown modifier names add nothing
      {",", "Ctrl+,"},
      {"Shift--", "Ctrl+Shft+-"},
      {"Del", "Del"},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(shortcutTextForCommandKey(c.commandKey), c.text) << c.commandKey;
}

// layout is the character the keyboard layout gives the key; an OEM key such as 0xBC takes its
// name from it, and 0xFF with no layout character gets an empty name.
TEST(ShortcutText, KeyNamesOfVirtualKeys) {
  const struct {
    uint32_t vk;
    char layout;
    const char* name;
  } cases[] = {
      {8, 0, "Bsp"},    {9, 0, "Tab"},    {12, 0, "Clr"},   {13, 0, "Enter"},    {27, 0, "Esc"},
      {32, 0, "Space"}, {33, 0, "PgUp"},  {40, 0, "Down"},  {44, 0, "Snapshot"}, {46, 0, "Del"},
      {47, 0, "Help"},  {0x70, 0, "F1"},  {0x79, 0, "F10"}, {0x87, 0, "F24"},    {'A', 'a', "A"},
      {'7', '7', "7"},  {0xBC, ',', ","},  // an OEM key is named by its layout character
      {0xBF, '/', "/"}, {0xDB, '[', "["}, {0xFF, 0, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(keyNameOf(c.vk, c.layout), c.name) << c.vk;
}

// F1 is 0x70, so 0x6F + n is Fn; for n = 10 that is 0x79, named F10 and read back to 0x79. F0, F25
// and the zero-padded F05 give 0.
TEST(ShortcutText, FunctionKeysTenToTwentyFourRoundTrip) {
  for (uint32_t n = 1; n <= 24; ++n) {
    const std::string name = keyNameOf(0x6F + n, 0);
    EXPECT_EQ(name, "F" + std::to_string(n));
    EXPECT_EQ(virtualKeyOfName(name), 0x6F + n) << name;
  }
  EXPECT_EQ(virtualKeyOfName("F0"), 0u);
  EXPECT_EQ(virtualKeyOfName("F25"), 0u);
  EXPECT_EQ(virtualKeyOfName("F05"), 0u);
}

TEST(ShortcutText, VirtualKeysOfNames) {
  EXPECT_EQ(virtualKeyOfName("del"), 46u);
  EXPECT_EQ(virtualKeyOfName("q"), uint32_t('Q'));
  EXPECT_EQ(virtualKeyOfName("5"), uint32_t('5'));
  EXPECT_EQ(virtualKeyOfName(","), 0u);  // only the layout places punctuation
  EXPECT_EQ(virtualKeyOfName("Nonsense"), 0u);
}

// Only Ctrl, Shft and Alt are accepted as modifiers, in any letter case. In Ctrl++ the key is the
// final plus. A text ending at the separator, an unknown modifier and an empty text are refused,
// and then the outputs go unchecked.
TEST(ShortcutText, SplitsTexts) {
  const struct {
    const char* text;
    bool ok;
    uint32_t modifiers;
    const char* key;
  } cases[] = {
      {"Ctrl+Q", true, kShortcutControl, "Q"},
      {"ctrl+shft+alt+F4", true, kShortcutControl | kShortcutShift | kShortcutAlt, "F4"},
      {"Alt+F4", true, kShortcutAlt, "F4"},
      {"Ctrl++", true, kShortcutControl, "+"},
      {"F5", true, 0, "F5"},
      {"Ctrl+", false, 0, ""},
      {"Meta+Q", false, 0, ""},
      {"", false, 0, ""},
  };
  for (const auto& c : cases) {
    uint32_t m = 0;
    std::string_view key;
    EXPECT_EQ(splitShortcutText(c.text, &m, &key), c.ok) << c.text;
    if (!c.ok) continue;
    EXPECT_EQ(m, c.modifiers) << c.text;
    EXPECT_EQ(key, c.key) << c.text;
  }
  EXPECT_EQ(shortcutText(kShortcutShift | kShortcutControl, "Q"), "Ctrl+Shft+Q");
}

// Shift, Control, Alt, Pause, Caps Lock, both Windows keys, Apps, Num Lock and Scroll Lock count,
// while their neighbouring codes and a letter do not.
TEST(ShortcutText, ModifierAndLockKeys) {
  for (uint32_t vk : {16u, 17u, 18u, 19u, 20u, 91u, 92u, 93u, 144u, 145u})
    EXPECT_TRUE(isModifierOrLockKey(vk)) << vk;
  for (uint32_t vk : {15u, 21u, 90u, 94u, uint32_t('Q')}) EXPECT_FALSE(isModifierOrLockKey(vk)) << vk;
}

}  // namespace
}  // namespace quil
