/*
 * Converts shortcuts between three forms: command keys such as "Shift-Q", the display text such as
 * "Ctrl+Shft+Q", and virtual-key codes. shortcutTextForCommandKey parses the dash-separated
 * modifier names and builds the text through shortcutText. splitShortcutText takes that text apart
 * into modifier bits and a key name, and virtualKeyOfName turns the name into a code; keyNameOf
 * goes the other way. Name lookups use kNamedKeys and compare with letter case folded.
 */
#include "shortcut_text.h"

#include "runtime/base/case_fold.h"

namespace quil {

namespace {

// b must be null-terminated, since its length is measured; a need not be.
bool same(std::string_view a, const char* b) {
  return equalFolded(a.data(), a.size(), b, std::char_traits<char>::length(b));
}

struct NamedKey {
  uint32_t virtualKey;
  const char* name;
};

// keyNameOf and virtualKeyOfName both search this table in order, so the first matching row wins.
const NamedKey kNamedKeys[] = {
    {8, "Bsp"},    {9, "Tab"},   {12, "Clr"},    {13, "Enter"}, {27, "Esc"},     {32, "Space"},
    {33, "PgUp"},  {34, "PgDn"}, {35, "End"},    {36, "Home"},  {37, "Left"},    {38, "Up"},
    {39, "Right"}, {40, "Down"}, {41, "Select"}, {42, "Print"}, {43, "Execute"}, {44, "Snapshot"},
    {45, "Ins"},   {46, "Del"},  {47, "Help"},
};

constexpr uint32_t kF1 = 0x70, kF24 = 0x87;

bool isLetterOrDigit(uint32_t vk) { return (vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'); }

}  // namespace

// The prefixes always come out in Ctrl, Shft, Alt order whatever the bits; splitShortcutText reads
// them back in any order.
std::string shortcutText(uint32_t modifiers, std::string_view keyName) {
  std::string text;
  if (modifiers & kShortcutControl) text += "Ctrl+";
  if (modifiers & kShortcutShift) text += "Shft+";
  if (modifiers & kShortcutAlt) text += "Alt+";
  text += keyName;
  return text;
}

std::string shortcutTextForCommandKey(std::string_view commandKey) {
  uint32_t modifiers = 0;
  std::string_view rest = commandKey;
  // Every field before the last is a modifier name; a key that is itself
  // "-" (as in "Shift--") is the last field.
  for (size_t dash; rest.size() > 1 && (dash = rest.find('-')) != std::string_view::npos;) {
    const std::string_view field = rest.substr(0, dash);
    if (same(field, "Shift")) modifiers |= kShortcutShift;
    if (same(field, "Control")) modifiers |= kShortcutControl;
    if (same(field, "Alt")) modifiers |= kShortcutAlt;
    rest = rest.substr(dash + 1);
  }
  // A trailing dash leaves nothing: "Control-" gives an empty rest and so "". In "Shift--" the
  // loop stops at the one-character rest "-", which becomes the key, giving "Ctrl+Shft+-".
  if (rest.empty()) return "";
  std::string key(rest);
  if (key.size() == 1) {
    modifiers |= kShortcutControl;
    // Only a lone lower-case letter is raised; a longer key such as "f5" keeps its case.
    if (key[0] >= 'a' && key[0] <= 'z') key[0] = char(key[0] - 'a' + 'A');
  }
  return shortcutText(modifiers, key);
}

std::string keyNameOf(uint32_t virtualKey, char layoutCharacter) {
  for (const NamedKey& k : kNamedKeys)
    if (k.virtualKey == virtualKey) return k.name;
  // For example, 0x74 gives "F" + (0x74 - 0x70 + 1), which is "F5".
  if (virtualKey >= kF1 && virtualKey <= kF24) return "F" + std::to_string(virtualKey - kF1 + 1);
  if (isLetterOrDigit(virtualKey)) return std::string(1, char(virtualKey));
  if (layoutCharacter) return std::string(1, layoutCharacter);
  return "";
}

uint32_t virtualKeyOfName(std::string_view keyName) {
  for (const NamedKey& k : kNamedKeys)
    if (same(keyName, k.name)) return k.virtualKey;
  // "F" alone is not taken here: at size 1 it falls through to the letter F below. A leading zero
  // ("F0", "F07") or a number over 24 gives 0, and "f12" gives kF1 + 11.
  if (keyName.size() >= 2 && keyName.size() <= 3 && (keyName[0] == 'F' || keyName[0] == 'f')) {
    uint32_t n = 0;
    for (char c : keyName.substr(1)) {
      if (c < '0' || c > '9') return 0;
      n = n * 10 + uint32_t(c - '0');
    }
    return n >= 1 && n <= 24 && keyName[1] != '0' ? kF1 + n - 1 : 0;
  }
  if (keyName.size() == 1) {
    const uint32_t c = uint8_t(keyName[0]);
    if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
    if (isLetterOrDigit(c)) return c;
  }
  return 0;
}

bool splitShortcutText(std::string_view text, uint32_t* modifiers, std::string_view* keyName) {
  *modifiers = 0;
  static const struct {
    const char* prefix;
    uint32_t bit;
  } kPrefixes[] = {{"Ctrl+", kShortcutControl}, {"Shft+", kShortcutShift}, {"Alt+", kShortcutAlt}};
  // A key that is itself "+" is the last character, never a prefix's.
  for (size_t plus; text.size() > 1 && (plus = text.find('+')) != std::string_view::npos;) {
    const std::string_view prefix = text.substr(0, plus + 1);
    uint32_t bit = 0;
    for (const auto& p : kPrefixes)
      if (same(prefix, p.prefix)) bit = p.bit;
    // Text before a plus that is not one of the three prefixes fails the whole text and leaves
    // keyName unset.
    if (!bit) return false;
    *modifiers |= bit;
    text = text.substr(plus + 1);
  }
  *keyName = text;
  // "Ctrl++" ends with the key "+" because the loop stops on a one-character rest, while "Ctrl+"
  // leaves an empty key and fails.
  return !text.empty();
}

bool isModifierOrLockKey(uint32_t vk) {
  return (vk >= 16 && vk <= 20) || (vk >= 91 && vk <= 93) || vk == 144 || vk == 145;
}

}  // namespace quil
