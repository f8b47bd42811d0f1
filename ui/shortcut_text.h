// The text form of keyboard shortcuts: modifiers first in the fixed order
// "Ctrl+", "Shft+", "Alt+", then a key name ("Q", "F5", "Del", ","). Menu
// items show it after a tab; the shortcut table keeps it. Matching a key
// press does not compare texts: both sides are brought to (modifiers,
// virtual key) first, so that punctuation keys, whose virtual-key codes are
// no characters, match through the keyboard layout (see shortcut_table.h).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace quil {

// Modifier bits of shortcuts, in the run-time's modifier layout.
constexpr uint32_t kShortcutShift = 0x0200;
constexpr uint32_t kShortcutAlt = 0x0800;
constexpr uint32_t kShortcutControl = 0x1000;

// The text an item with this command key shows and registers: the key's
// "-"-separated fields before the last name modifiers ("Shift", "Control",
// "Alt", "Option", letter case ignored; Option and unknown names add
// nothing); a one-character key always gets control. "" for an empty key.
// "Q" gives "Ctrl+Q", "Shift-Q" "Ctrl+Shft+Q", "F5" "F5", "Control-F5"
// "Ctrl+F5".
std::string shortcutTextForCommandKey(std::string_view commandKey);

// Modifier prefixes for `modifiers`, then the key name.
std::string shortcutText(uint32_t modifiers, std::string_view keyName);

// The name of a virtual key: "Bsp", "Tab", "Clr", "Enter", "Esc", the names
// of keys 32 to 47 ("Space" ... "Help"), "F1" to "F24"; letters and digits
// as themselves. Any other key is named by the character the keyboard layout
// gives it (`layoutCharacter`, 0 when none): "" when there is none.
std::string keyNameOf(uint32_t virtualKey, char layoutCharacter);

// The virtual key a key name stands for when it is a named key, a function
// key, a letter or a digit (letter case ignored); 0 for any other name,
// which only the keyboard layout can place.
uint32_t virtualKeyOfName(std::string_view keyName);

// Splits a shortcut text into its modifier bits and key name. False when
// the key name is empty or a prefix is unknown.
bool splitShortcutText(std::string_view text, uint32_t* modifiers, std::string_view* keyName);

// Pure modifier and lock keys (16 to 20, 91 to 93, 144, 145): never a shortcut.
bool isModifierOrLockKey(uint32_t virtualKey);

}  // namespace quil
