// The table of registered keyboard shortcuts and the keyboard path that
// consults it before a key message is dispatched. Entries are kept newest
// first; adding one first removes any entry with the same target and kind.
//
// Each entry keeps its text and, resolved once when it is added, the
// modifiers and virtual key the text stands for: named keys and letters by
// name, any other character through the keyboard layout (VkKeyScan), which
// also says whether the character needs Shift. A key press matches on
// (modifiers, virtual key), so "Ctrl+," matches Ctrl and the comma key
// although the comma key's virtual-key code is no comma.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

namespace quil {

enum ShortcutKind : uint32_t {
  kShortcutForMenuItem = 0,    // target: the item's command identifier
  kShortcutForPushButton = 1,  // target: the button's native window
  kShortcutForTabControl = 2,  // target: the tab control's native window; with a tab index
  kShortcutForControl = 3,     // target: the control object
};

void addShortcut(uint32_t kind, uintptr_t target, int32_t tabIndex, const std::string& text);
// Removes the menu-item entries of a command identifier.
void removeShortcutsOf(uint32_t commandId);
// Removes the entries of one kind and target (a push button's window that
// goes away, whose handle may later name another window).
void removeShortcutsFor(uint32_t kind, uintptr_t target);
void clearShortcuts();
size_t shortcutCount();

// Modifiers (run-time layout) and virtual key a shortcut text stands for;
// false when the text names no key this keyboard has.
bool resolveShortcutText(const std::string& text, uint32_t* modifiers, uint32_t* virtualKey);

// The keyboard path for WM_KEYDOWN and WM_SYSKEYDOWN before dispatch: true
// when a shortcut took the key. Keys of windows that are not the
// application's are left alone.
bool offerKeyToShortcuts(const MSG& msg);

// The same decision for a key already known: (modifiers, virtual key) as a
// key press gives them. True when an entry matched and was acted on.
bool runShortcut(uint32_t modifiers, uint32_t virtualKey);

}  // namespace quil
