// The application's one menu bar: built once from the menu description, its
// popups (one Menu each, holding its item objects in order), the command
// identifiers of the items, and the window that holds the bar.
//
// Native menus are owned here, never by a window: the holder's bar is
// detached before the holder is destroyed (Win32 would destroy it with the
// window) and handed to the next window that may carry it. Items leave
// native menus with RemoveMenu, which keeps submenus alive, and are always
// found by command identifier in their own popup, never by a remembered
// position.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "menu_item_object.h"

namespace quil {

struct Menu {
  HMENU popup = nullptr;
  std::vector<MenuItemObject*> items;  // each holds one reference
};

// Builds the bar from the description body (without its length). A damaged
// description is reported and nothing is built. Later calls do nothing.
void buildMenuBar(const uint8_t* body, uint32_t length);
bool menuBarBuilt();
HMENU menuBarHandle();

// Destroys the bar, its popups and items (at the end of the run).
void destroyMenuBar();

// Every popup, bar menus first, submenus after their parents.
const std::vector<Menu*>& allMenus();

// The item of a command identifier; null for an unknown one.
MenuItemObject* itemOfCommand(uint32_t commandId);
// The item with that name (letter case ignored) and array index; null if none.
MenuItemObject* findMenuItem(const char* name, size_t length, int32_t index);

// A new member of the array the named item heads: the lowest free index,
// placed after the first item of that name, inserted at the next update.
// Returns the item with its creation reference; null if no item has the name.
MenuItemObject* cloneMenuItem(const char* name, size_t length);
// Removes the item from its menu and native menu, frees its identifier and
// releases the menu's reference.
void closeMenuItem(MenuItemObject* item);

// Native changes at once.
void setMenuItemText(MenuItemObject* item, StringRecord* text);
void enableMenuItemNow(MenuItemObject* item, bool enabled);

// Step 7 of the enabling pass: visibility, enabling and checks brought to
// the native menus.
void applyMenuStates();

// The shortcut text an item registered at creation ("" for none).
const std::string& shortcutOfItem(const MenuItemObject* item);

// Holding the bar. A window of frame code 0 or 8 created while no window
// holds the bar gets it (menuForNewWindow answers the handle to create it
// with, then adoptMenuBar records the holder). Before the holder is
// destroyed releaseMenuBar detaches the bar and hands it on.
HMENU menuForNewWindow(int32_t frameCode);
void adoptMenuBar(HWND window);
void releaseMenuBar(HWND closing);
HWND menuBarHolder();

// MenuBarVisible: hiding detaches the bar from its holder and hides the
// taskbar; showing re-attaches it and shows the taskbar again. The taskbar
// is shown again at the end of the run whatever happened.
void showMenuBar(bool visible);
void restoreTaskbar();

// Native menus this layer created and has not destroyed (leak counts).
int32_t liveMenuCount();

// Identifiers: 1000 + slot for the first 3000 slots, then 6000 and up; the
// ranges of contextual menus (4000...) and their separators (5) are never
// given out. 0 when every identifier is taken.
uint32_t allocateCommandId(MenuItemObject* item);
void freeCommandId(uint32_t id);

}  // namespace quil
