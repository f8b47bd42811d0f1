// What happens when an item is chosen (from the menu, or by its shortcut),
// and the enabling pass that runs before a menu shows.
//
// Menu handlers are found in one place, menuHandlerOf: the hooks of the
// object's class chain whose key is kMenuHandlerHookKey (tools/sdk/
// image_format.h) and whose name is the item's name, letter case ignored;
// the nearest class wins. Event lookups skip those hooks.
#pragma once
#include <cstdint>

#include "menu_item_object.h"
#include "runtime/core/class_record.h"

namespace quil {

class SubPane;

CodeAddress menuHandlerOf(const Object* o, const StringRecord* itemName);

// Calls the object's handler for the item, with the item's index for a
// member of a menu array; true when there is one and it returned True.
bool offerToMenuHandler(Object* o, MenuItemObject* item);

// Dispatches the item of a command identifier: the focus pane, the front
// view window's class, the application object's class (unless
// `excludeApplication`), then the item's Action event; stops at the first
// that handles it. False when nobody did or the identifier is unknown.
bool runMenuCommand(uint32_t commandId, bool excludeApplication);

// Every item's enabled byte cleared (a Quit item's set: it can always act),
// EnableMenu on every item, the focus
// pane's items, EnableMenuItems of the front view window and of the
// application object, then the states brought to the native menus. Does
// nothing before the bar is built.
void runEnablingPass();

// The pane holding the keyboard focus, when it is one of the application's
// panes other than a top-level window; null otherwise.
SubPane* focusPane();

}  // namespace quil
