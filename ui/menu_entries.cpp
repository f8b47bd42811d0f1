// Entry points of menus, menu items, contextual menus and shortcuts. Each
// converts and checks its arguments and calls the menu layer.
#include <string>

#include "contextual_menu.h"
#include "menu_bar.h"
#include "menu_dispatch.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/failed_assertion.h"
#include "runtime/core/object_model.h"
#include "shortcut_table.h"

using namespace quil;

namespace {

Object* held(MenuItemObject* item) {
  if (!item) return nullptr;
  lockObject(&item->header);
  return &item->header;
}

}  // namespace

extern "C" {

Object* __cdecl RuntimeMenuReference(String* name) {
  return held(findMenuItem(cText(name), size_t(stringLength(name)), kNoArrayIndex));
}

Object* __cdecl RuntimeMenuArrayReference(String* name, int32_t index) {
  return held(findMenuItem(cText(name), size_t(stringLength(name)), index));
}

Object* __cdecl RuntimeCloneMenu(String* name) {
  MenuItemObject* item = cloneMenuItem(cText(name), size_t(stringLength(name)));
  return item ? &item->header : nullptr;
}

void __cdecl RuntimeCloseMenuItem(Object* item) {
  if (item) closeMenuItem(asMenuItem(item));
}

void __cdecl RuntimeEnableMenu(Object* item, int32_t enabled) {
  if (item) enableMenuItemNow(asMenuItem(item), enabled != 0);
}

String* __cdecl menuItemTextGetter(Object* item) {
  return item ? sharedString(asMenuItem(item)->text) : nullptr;
}

void __cdecl menuItemTextSetter(Object* item, int32_t, String* text) {
  if (!item) {
    reportFailedAssertion(AssertionSite::MenuTextOnNilItem);
    return;
  }
  setMenuItemText(asMenuItem(item), text);
}

// Stores the key only: the table and the item's shown text keep the key the
// item was created with.
void __cdecl menuItemCommandKeySetter(Object* item, int32_t, String* key) {
  if (!item) return;
  MenuItemObject* m = asMenuItem(item);
  lockString(key);
  unlockString(m->commandKey);
  m->commandKey = key;
}

// The enabling pass runs by itself before every menu shows.
void __cdecl enableMenuItems(void) {}

void __cdecl contextualMenuResetContent(Object* menu) {
  if (menu) resetContextualMenu(asContextualMenu(menu));
}

void __cdecl contextualMenuAddRow(Object* menu, String* text) {
  if (menu) addContextualRow(asContextualMenu(menu), cText(text));
}

void __cdecl contextualMenuAddSeparator(Object* menu) {
  if (menu) addContextualSeparator(asContextualMenu(menu));
}

void __cdecl contextualMenuOpen(Object* menu) {
  if (menu) openContextualMenu(asContextualMenu(menu));
}

void __cdecl QUILSetAccelerator(void* target, int32_t kind, const char* text) {
  // The low half is the kind; a tab control's entry carries its tab in the high half.
  const uint32_t k = uint32_t(kind) & 0xFFFF;
  if (!text || k > kShortcutForControl) return;
  addShortcut(k, uintptr_t(target), int32_t(uint32_t(kind) >> 16), std::string(text));
}

int32_t __cdecl RuntimeDebugMenuCount(void) { return liveMenuCount() + liveContextualMenuCount(); }

}  // extern "C"
