/*
 * Holds the single native menu bar and its popups in process-wide state. gSlots maps each command
 * identifier to its item object, shortcut text and submenu, gMenus owns every Menu, and gHolder is
 * the window carrying the bar. buildMenuBar parses and checks the description, then readItems
 * creates items, building each submenu before the item that opens it, and inserts them natively.
 * applyMenuStates later brings the item flags (visible, enabled, checked) to the native menus,
 * using the inserted and *Shown fields to know what is already displayed. Teardown runs through an
 * owned resource registered at build time, which also shows a hidden taskbar again.
 */
#include "menu_bar.h"

#include <algorithm>
#include <memory>

#include "menu_description.h"
#include "runtime/base/case_fold.h"
#include "runtime/core/class_registry.h"
#include "runtime/core/class_table.h"
#include "runtime/core/failed_assertion.h"
#include "runtime/core/object_model.h"
#include "runtime/core/owned_resources.h"
#include "shortcut_table.h"
#include "shortcut_text.h"
#include "top_level_pane.h"

namespace quil {

namespace {

// What the layer keeps per command identifier beside the item object: the
// shortcut text given at creation (shown again whenever the item is
// re-inserted) and the submenu under the item.
struct Slot {
  MenuItemObject* item = nullptr;
  std::string shortcut;
  Menu* submenu = nullptr;
};

// Slot 0 maps to 1000 and slot 2999 to 3999, and slot 3000 starts again at 6000; kSlotCount is
// 3000 + (0xEFFF - 6000 + 1) = 58440.
constexpr uint32_t kFirstRangeSlots = 3000;  // identifiers 1000 .. 3999
constexpr uint32_t kSecondRangeStart = 6000;
constexpr uint32_t kLastId = 0xEFFF;  // menu identifiers are 16-bit
constexpr uint32_t kSlotCount = kFirstRangeSlots + (kLastId - kSecondRangeStart + 1);

// Indexed by slot number and grown one entry at a time; a slot with a null item is free.
std::vector<Slot> gSlots;
HMENU gBar = nullptr;
bool gBuilt = false;
HWND gHolder = nullptr;
bool gBarDetached = false;  // hidden by MenuBarVisible
bool gTaskbarHidden = false;
// Raised on each successful native menu creation and lowered on each successful DestroyMenu.
int32_t gLiveMenus = 0;
std::vector<Menu*> gMenus;  // owned

// For example, slot 5 gives 1005 and slot 3002 gives 6002.
uint32_t idOfSlot(uint32_t slot) {
  return slot < kFirstRangeSlots ? 1000 + slot : kSecondRangeStart + (slot - kFirstRangeSlots);
}

// True only when id lies in one of the two ranges and its slot holds an item; *slot is written
// even when the slot is free. Ids 0 and 4500 give false.
bool slotOfId(uint32_t id, uint32_t* slot) {
  if (id >= 1000 && id < 1000 + kFirstRangeSlots) {
    *slot = id - 1000;
  } else if (id >= kSecondRangeStart && id <= kLastId) {
    *slot = kFirstRangeSlots + (id - kSecondRangeStart);
  } else {
    return false;
  }
  return *slot < gSlots.size() && gSlots[*slot].item;
}

// Null for a null item or one whose identifier is not live, such as 0 after freeing.
Slot* slotOf(const MenuItemObject* item) {
  uint32_t s;
  return item && slotOfId(item->commandId, &s) ? &gSlots[s] : nullptr;
}

HMENU createPopup() {
  HMENU m = CreatePopupMenu();
  if (m) ++gLiveMenus;
  return m;
}

Menu* newMenu() {
  auto* m = new Menu();
  m->popup = createPopup();
  gMenus.push_back(m);
  return m;
}

// A null record reads as an empty string.
std::string text(const StringRecord* s) {
  return s ? std::string(cText(s), size_t(stringLength(s))) : std::string();
}

// Compares with letter case folded; a null record matches nothing.
bool sameText(const StringRecord* s, const char* name, size_t length) {
  return s && equalFolded(cText(s), size_t(stringLength(s)), name, length);
}

// The item's current position in its own popup, found by its identifier.
int positionOf(HMENU popup, uint32_t id) {
  // A linear search that returns -1 when the identifier is not in this popup.
  const int n = GetMenuItemCount(popup);
  for (int i = 0; i < n; ++i) {
    MENUITEMINFOA mii = {};
    mii.cbSize = sizeof(mii);
    mii.fMask = MIIM_ID;
    if (GetMenuItemInfoA(popup, UINT(i), TRUE, &mii) && mii.wID == id) return i;
  }
  return -1;
}

// Gives 0 when position is past the end, because GetMenuItemInfoA fails there.
uint32_t idAt(HMENU popup, int position) {
  MENUITEMINFOA mii = {};
  mii.cbSize = sizeof(mii);
  mii.fMask = MIIM_ID;
  return GetMenuItemInfoA(popup, UINT(position), TRUE, &mii) ? mii.wID : 0;
}

// Where the item sits in its native popup: the inserted items keep their
// order there, so it is the count of inserted items before it; checked by
// identifier, with a search as the fallback should the menu have been
// changed behind the layer's back.
int nativePosition(const MenuItemObject* item) {
  // With items A (inserted), B (hidden) and C, C is expected at position 1.
  int position = 0;
  for (const MenuItemObject* other : item->menu->items) {
    if (other == item) break;
    if (other->inserted) ++position;
  }
  if (idAt(item->menu->popup, position) == item->commandId) return position;
  return positionOf(item->menu->popup, item->commandId);
}

// Builds the native entry from the item's current text plus the shortcut text kept in its slot.
void insertNative(MenuItemObject* item, UINT position) {
  const Slot* slot = slotOf(item);
  MENUITEMINFOA mii = {};
  mii.cbSize = sizeof(mii);
  mii.fMask = MIIM_ID | MIIM_FTYPE;
  mii.wID = item->commandId;
  std::string shown = text(item->text);
  // The text "-" becomes a separator and never shows a shortcut.
  if (shown == "-") {
    mii.fType = MFT_SEPARATOR;
  } else {
    // The tab makes Windows show the shortcut in the menu's right-hand column.
    if (slot && !slot->shortcut.empty()) shown += "\t" + slot->shortcut;
    mii.fMask |= MIIM_STRING;
    mii.fType = MFT_STRING;
    // dwTypeData points into shown, which is still alive when InsertMenuItemA copies it.
    mii.dwTypeData = shown.data();
  }
  if (slot && slot->submenu) {
    mii.fMask |= MIIM_SUBMENU;
    mii.hSubMenu = slot->submenu->popup;
  }
  InsertMenuItemA(item->menu->popup, position, TRUE, &mii);
}

void removeNative(MenuItemObject* item) {
  const int at = nativePosition(item);
  // An item not found in its popup leaves the native menu unchanged.
  if (at >= 0) RemoveMenu(item->menu->popup, UINT(at), MF_BYPOSITION);
}

bool inheritsMenuItem(int32_t classIndex) {
  const ClassRecord* base = findBuiltInClass("MenuItem");
  // Walks the superclass chain from the record's class; reaching the top without meeting MenuItem
  // gives false.
  for (const ClassRecord* c = classAt(classIndex); c; c = c->superclass)
    if (c == base) return true;
  return false;
}

// Every record that becomes an item must be of a MenuItem class.
bool classesAreMenuItems(const std::vector<MenuRecord>& records, bool popupExists) {
  for (const MenuRecord& r : records) {
    if (!becomesItem(r, popupExists)) continue;
    if (!inheritsMenuItem(r.classIndex)) return false;
    // Submenu records are checked with popupExists true, because their popup is created together
    // with the item.
    if (r.hasSubmenu && !classesAreMenuItems(r.items, true)) return false;
  }
  return true;
}

StringRecord* newText(std::string_view s) {
  // An empty view gives a null record, which text() reads back as "".
  return s.empty() ? nullptr : newString(s.data(), int32_t(s.size()));
}

void readItems(const std::vector<MenuRecord>& records, Menu* parent) {
  for (const MenuRecord& r : records) {
    // Nothing under an absent popup or a placeholder is created: no object,
    // no native menu, no shortcut.
    if (!becomesItem(r, parent != nullptr)) continue;
    Menu* submenu = nullptr;
    // The submenu is built and filled before its item exists, so the item's slot can record it.
    if (r.hasSubmenu) {
      submenu = newMenu();
      readItems(r.items, submenu);
    }
    MenuItemObject* item = asMenuItem(newObject(classAt(r.classIndex)));
    item->name = newText(r.name);
    item->text = newText(r.text);
    item->secondText = newText(r.secondText);
    item->thirdText = newText(r.thirdText);
    item->index = r.index;
    item->commandKey = newText(r.commandKey);
    item->flagByte = r.flagByte;
    item->menu = parent;
    // The item's position is its index among the parent's objects.
    item->position = int32_t(parent->items.size());
    item->enabled = item->enabledShown = item->visible = item->inserted = 1;
    // When every identifier is taken the item gets 0; slotOf then finds no slot, so no submenu or
    // shortcut is recorded for it.
    allocateCommandId(item);
    if (Slot* slot = slotOf(item)) {
      slot->submenu = submenu;
      if (r.text != "-") slot->shortcut = shortcutTextForCommandKey(r.commandKey);
      // Only items without a submenu register their shortcut in the shortcut table; an item that
      // opens a submenu keeps the text but gets no entry.
      if (!submenu && !slot->shortcut.empty())
        addShortcut(kShortcutForMenuItem, item->commandId, 0, slot->shortcut);
    }
    // Every earlier item was inserted, so this appends at the end of the popup.
    insertNative(item, UINT(parent->items.size()));
    parent->items.push_back(item);
  }
}

// The menu's items leave it; submenus go with their items.
void destroyMenuItems(Menu* menu) {
  std::vector<MenuItemObject*> items;
  // The items are moved out first, so the menu is already empty while they are released.
  items.swap(menu->items);
  for (MenuItemObject* item : items) {
    // The submenu is read before freeCommandId resets the slot.
    Slot* slot = slotOf(item);
    Menu* submenu = slot ? slot->submenu : nullptr;
    // Native removal looks the item up by its identifier, so it must happen before the identifier
    // is freed and zeroed.
    if (item->inserted) removeNative(item);
    removeShortcutsOf(item->commandId);
    freeCommandId(item->commandId);
    item->commandId = 0;
    item->menu = nullptr;
    if (submenu) {
      destroyMenuItems(submenu);
      // The submenu's own items go first, then its popup is destroyed and the Menu is dropped from
      // gMenus and deleted.
      if (DestroyMenu(submenu->popup)) --gLiveMenus;
      gMenus.erase(std::remove(gMenus.begin(), gMenus.end(), submenu), gMenus.end());
      delete submenu;
    }
    // Drops the reference that the menu held.
    unlockObject(&item->header);
  }
}

// Registered once, by a successful buildMenuBar; destroying it shows the taskbar again and then
// tears down the bar.
class MenuShutdown : public OwnedResource {
 public:
  ~MenuShutdown() override {
    restoreTaskbar();
    destroyMenuBar();
  }
};

// A hidden taskbar comes back at the end of the run (teardown, or an
// uncaught exception ending it), with or without a menu bar.
class TaskbarRestore : public OwnedResource {
 public:
  ~TaskbarRestore() override { restoreTaskbar(); }
};
// Keeps TaskbarRestore to one registration however often the bar is hidden.
bool gTaskbarRestoreRegistered = false;

// The taskbar is found by the shell tray window's class name; this is null when there is none.
HWND taskbar() { return FindWindowA("Shell_TrayWnd", nullptr); }

void attachTo(HWND window) {
  // The window keeps its client size: the bar takes room of its own.
  RECT client;
  GetClientRect(window, &client);
  SetMenu(window, gBar);
  RECT outer = client;
  // Passing TRUE for the menu grows the window's outer size by the bar, and SWP_NOMOVE keeps its
  // position.
  AdjustWindowRectEx(&outer, DWORD(GetWindowLongA(window, GWL_STYLE)), TRUE,
                     DWORD(GetWindowLongA(window, GWL_EXSTYLE)));
  SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

// Takes the lowest free slot, so freed identifiers are reused first.
uint32_t allocateCommandId(MenuItemObject* item) {
  uint32_t slot = 0;
  while (slot < gSlots.size() && gSlots[slot].item) ++slot;
  // Once all kSlotCount slots are in use the item gets identifier 0.
  if (slot >= kSlotCount) return item->commandId = 0;
  if (slot == gSlots.size()) gSlots.emplace_back();
  // Resetting the slot clears any shortcut or submenu left by its last owner.
  gSlots[slot] = Slot();
  gSlots[slot].item = item;
  return item->commandId = idOfSlot(slot);
}

void freeCommandId(uint32_t id) {
  uint32_t slot;
  // Unknown or already free identifiers are ignored.
  if (slotOfId(id, &slot)) gSlots[slot] = Slot();
}

void buildMenuBar(const uint8_t* body, uint32_t length) {
  // Builds at most once; a null body does nothing.
  if (gBuilt || !body) return;
  MenuBarDescription bar;
  // The class count bounds the class indices the parser accepts.
  const DescriptionFault fault = parseMenuDescription(body, length, classCount(), &bar);
  if (fault != DescriptionFault::kNone) {
    reportFailedAssertion(fault == DescriptionFault::kBadClassIndex
                              ? AssertionSite::MenuDescriptionClassUnknown
                              : AssertionSite::MenuDescriptionDamaged);
    return;
  }
  // The whole description is checked before any native menu is created, so a bad class leaves
  // nothing built.
  for (const MenuRecord& top : bar.menus) {
    if (!classesAreMenuItems(top.items, becomesMenu(top))) {
      reportFailedAssertion(AssertionSite::MenuDescriptionNotAMenuItem);
      return;
    }
  }
  gBar = CreateMenu();
  // If CreateMenu fails, gBuilt stays false.
  if (!gBar) return;
  ++gLiveMenus;
  for (const MenuRecord& top : bar.menus) {
    // A top record that does not become a menu still passes through readItems, with a null parent.
    Menu* menu = becomesMenu(top) ? newMenu() : nullptr;
    readItems(top.items, menu);
    if (!menu) continue;
    const std::string title(top.text);
    AppendMenuA(gBar, MF_POPUP | MF_STRING, UINT_PTR(menu->popup), title.c_str());
  }
  gBuilt = true;
  // Teardown is tied to the run's owned resources only after a successful build.
  addOwnedResource(new MenuShutdown());
}

bool menuBarBuilt() { return gBuilt; }
HMENU menuBarHandle() { return gBar; }
const std::vector<Menu*>& allMenus() { return gMenus; }

void destroyMenuBar() {
  if (!gBuilt) return;
  // The holder may already be gone, so it is checked with IsWindow first.
  if (gHolder && IsWindow(gHolder)) SetMenu(gHolder, nullptr);
  gHolder = nullptr;
  // The bar's own popups first leave it, so that every popup is destroyed
  // exactly once, by itself.
  while (GetMenuItemCount(gBar) > 0) RemoveMenu(gBar, 0, MF_BYPOSITION);
  // destroyMenuItems deletes submenus and erases them from gMenus, so the loop walks a copy and
  // skips entries that have already left.
  const std::vector<Menu*> menus = gMenus;  // submenus go with their items
  for (Menu* m : menus) {
    if (std::find(gMenus.begin(), gMenus.end(), m) == gMenus.end()) continue;
    destroyMenuItems(m);
  }
  // What remains after the loop above, the bar's own popups, is destroyed here.
  for (Menu* m : gMenus) {
    if (DestroyMenu(m->popup)) --gLiveMenus;
    delete m;
  }
  gMenus.clear();
  if (DestroyMenu(gBar)) --gLiveMenus;
  gBar = nullptr;
  gBuilt = false;
}

MenuItemObject* itemOfCommand(uint32_t commandId) {
  uint32_t slot;
  return slotOfId(commandId, &slot) ? gSlots[slot].item : nullptr;
}

// Returns the first match in gMenus order.
MenuItemObject* findMenuItem(const char* name, size_t length, int32_t index) {
  for (Menu* m : gMenus)
    for (MenuItemObject* item : m->items)
      if (item->index == index && sameText(item->name, name, length)) return item;
  return nullptr;
}

MenuItemObject* cloneMenuItem(const char* name, size_t length) {
  MenuItemObject* first = nullptr;
  for (Menu* m : gMenus) {
    for (MenuItemObject* item : m->items)
      if (sameText(item->name, name, length)) {
        first = item;
        break;
      }
    if (first) break;
  }
  if (!first) return nullptr;
  // The lowest unused index is chosen: with indexes 0, 1 and 3 taken it gives 2.
  int32_t index = 0;
  while (findMenuItem(name, length, index)) ++index;
  Menu* menu = first->menu;
  MenuItemObject* item = asMenuItem(newObject(first->header.cls));
  // The clone shares the first item's strings and takes a reference to each; commandKey is not
  // copied, so the clone has no shortcut.
  auto shared = [](StringRecord* s) {
    lockString(s);
    return s;
  };
  item->name = shared(first->name);
  item->text = shared(first->text);
  item->secondText = shared(first->secondText);
  item->thirdText = shared(first->thirdText);
  item->index = index;
  item->menu = menu;
  item->enabled = item->visible = 1;
  item->inserted = 0;  // the next update inserts it
  // This may assign 0 when identifiers run out.
  allocateCommandId(item);
  const auto at = std::find(menu->items.begin(), menu->items.end(), first);
  // The clone goes directly after the first item with that name.
  menu->items.insert(at + 1, item);
  lockObject(&item->header);  // one for the menu, one for the caller
  return item;
}

void closeMenuItem(MenuItemObject* item) {
  Menu* menu = item->menu;
  // Items with no menu, or not listed in it, are left alone.
  if (!menu) return;
  const auto at = std::find(menu->items.begin(), menu->items.end(), item);
  if (at == menu->items.end()) return;
  menu->items.erase(at);
  // A temporary Menu with the same popup lets destroyMenuItems do the removal, which destroys only
  // submenus, so the shared popup survives.
  Menu holder;
  holder.popup = menu->popup;
  holder.items.push_back(item);
  destroyMenuItems(&holder);  // removes it natively, frees its identifier, releases it
}

void setMenuItemText(MenuItemObject* item, StringRecord* newTextRecord) {
  // The new text gets its reference before the old one is dropped, so passing the current record
  // keeps it alive.
  lockString(newTextRecord);
  unlockString(item->text);
  item->text = newTextRecord;
  // An item not on screen only changes its object; insertNative reads the new text when the item
  // is inserted later.
  if (!item->inserted || !item->menu) return;
  const int at = nativePosition(item);
  if (at < 0) return;
  std::string shown = text(item->text);
  // The shortcut is added back, because setting the string replaces the whole label.
  if (const Slot* slot = slotOf(item); slot && !slot->shortcut.empty())
    shown += "\t" + slot->shortcut;
  MENUITEMINFOA mii = {};
  mii.cbSize = sizeof(mii);
  mii.fMask = MIIM_STRING;
  mii.dwTypeData = shown.data();
  SetMenuItemInfoA(item->menu->popup, UINT(at), TRUE, &mii);
}

void enableMenuItemNow(MenuItemObject* item, bool enabled) {
  item->enabled = enabled ? 1 : 0;
  // Nothing to do natively when the menu already shows it so.
  if (!item->inserted || !item->menu || item->enabled == item->enabledShown) return;
  const int at = nativePosition(item);
  if (at < 0) return;
  EnableMenuItem(item->menu->popup, UINT(at), MF_BYPOSITION | (enabled ? MF_ENABLED : MF_GRAYED));
  // Recording what is shown lets applyMenuStates skip this item later.
  item->enabledShown = item->enabled;
}

void applyMenuStates() {
  for (Menu* menu : gMenus) {
    // position counts only visible items, so each insertion lands after the visible items before
    // it.
    UINT position = 0;
    int32_t counted = 0;
    for (MenuItemObject* item : menu->items) {
      item->position = counted++;
      if (!item->visible) {
        if (item->inserted) removeNative(item);
        item->inserted = 0;
        continue;
      }
      if (!item->inserted) {
        insertNative(item, position);
        item->inserted = 1;
        // A freshly inserted native item is enabled and unchecked, and the shown state records
        // that.
        item->enabledShown = 1;
        item->checkedShown = 0;
      }
      ++position;
    }
    // The second pass runs after all insertions, so nativePosition sees this menu's final order.
    for (MenuItemObject* item : menu->items) {
      if (!item->inserted) continue;
      if (item->enabled != item->enabledShown || item->checked != item->checkedShown) {
        const int at = nativePosition(item);
        if (at < 0) continue;
        if (item->enabled != item->enabledShown)
          EnableMenuItem(menu->popup, UINT(at),
                         MF_BYPOSITION | (item->enabled ? MF_ENABLED : MF_GRAYED));
        if (item->checked != item->checkedShown)
          CheckMenuItem(menu->popup, UINT(at),
                        MF_BYPOSITION | (item->checked ? MF_CHECKED : MF_UNCHECKED));
        item->enabledShown = item->enabled;
        item->checkedShown = item->checked;
      }
    }
  }
}

const std::string& shortcutOfItem(const MenuItemObject* item) {
  static const std::string kNone;
  const Slot* slot = slotOf(item);
  // The returned reference stays valid only until the slot is reused or gSlots grows.
  return slot ? slot->shortcut : kNone;
}

HMENU menuForNewWindow(int32_t frameCode) {
  // Only frame codes 0 and 8 can hold the bar, and only while it is built and no window holds it.
  if (!gBuilt || gHolder || (frameCode != 0 && frameCode != 8)) return nullptr;
  return gBar;
}

void adoptMenuBar(HWND window) {
  // The window is recorded only if it really carries the bar.
  if (gBuilt && !gHolder && GetMenu(window) == gBar) gHolder = window;
}

void releaseMenuBar(HWND closing) {
  if (!gBuilt || !closing || closing != gHolder) return;
  // Win32 destroys a window's menu with the window: the bar leaves first.
  SetMenu(closing, nullptr);
  gHolder = nullptr;
  // The bar goes to the first other pane that has a window, is not closing and has frame code 0 or
  // 8; if there is none, no window holds it.
  for (TopLevelPane* p : topLevelPanes()) {
    if (!p->hwnd || p->hwnd == closing || p->closing) continue;
    if (p->frameCode != 0 && p->frameCode != 8) continue;
    gHolder = p->hwnd;
    // While the bar is hidden, the new holder is only recorded and showMenuBar attaches the bar
    // later.
    if (!gBarDetached) attachTo(p->hwnd);
    return;
  }
}

HWND menuBarHolder() { return gHolder; }

void showMenuBar(bool visible) {
  if (!visible) {
    // The taskbar is hidden only if it is visible, and gTaskbarHidden records that this layer hid
    // it.
    if (HWND t = taskbar(); t && IsWindowVisible(t)) {
      if (!gTaskbarRestoreRegistered) {
        gTaskbarRestoreRegistered = true;
        addOwnedResource(new TaskbarRestore());
      }
      ShowWindow(t, SW_HIDE);
      gTaskbarHidden = true;
    }
    // Hiding the taskbar and detaching the bar happen independently, so either can happen without
    // a holder or without a taskbar.
    if (gHolder && !gBarDetached) {
      SetMenu(gHolder, nullptr);
      gBarDetached = true;
    }
    return;
  }
  restoreTaskbar();
  if (gHolder && gBarDetached) {
    SetMenu(gHolder, gBar);
    gBarDetached = false;
  }
}

void restoreTaskbar() {
  // Acts only if this layer hid the taskbar; the flag is cleared first, so repeated calls do
  // nothing.
  if (!gTaskbarHidden) return;
  gTaskbarHidden = false;
  if (HWND t = taskbar()) ShowWindow(t, SW_SHOWNOACTIVATE);
}

int32_t liveMenuCount() { return gLiveMenus; }

}  // namespace quil
