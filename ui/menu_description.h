// The menu bar's description as the data image carries it (the body after
// its 32-bit length): a count of top-level menus, then for each a menu record
// followed by its item list; an item whose has-submenu byte is set is
// followed directly by its submenu's item list, to any depth the reader
// allows.
//
// The whole body is checked before anything is built from it, with the same
// bounded reader as window descriptions: every read stays inside the body,
// counts cannot promise more records than the bytes left could hold, class
// indexes lie inside the application's class table, kinds are 0, 1 or 2, and
// nesting deeper than kMaxMenuDepth is refused (so a hostile body cannot
// exhaust the stack).
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "window_description.h"

namespace quil {

enum MenuRecordKind : int32_t {
  kMenuOrdinary = 0,
  kMenuApplication = 1,  // its items are read, never shown
  kMenuPlaceholder = 2,  // read and skipped
};

// Levels of menus below the bar: a top-level menu is level 1.
constexpr int kMaxMenuDepth = 16;

// 0x80000000: the item is no member of a menu array.
constexpr int32_t kNoMenuIndex = int32_t(0x80000000u);

struct MenuRecord {
  int32_t kind = kMenuOrdinary;
  std::string_view text;
  std::string_view name;
  int32_t index = kNoMenuIndex;  // the two legacy spellings of "none" come back as kNoMenuIndex
  std::string_view commandKey;
  std::string_view secondText;  // carried into the item, not interpreted
  std::string_view thirdText;
  uint8_t flagByte = 0;  // carried into the item, not interpreted
  bool hasSubmenu = false;
  int32_t classIndex = 0;
  // A top-level menu's item list, or an item's submenu (empty without one).
  std::vector<MenuRecord> items;
};

struct MenuBarDescription {
  std::vector<MenuRecord> menus;
};

// Parses the body (without its length field); on any fault `out` is left
// empty.
DescriptionFault parseMenuDescription(const uint8_t* body, uint32_t length, int32_t classCount,
                                      MenuBarDescription* out);

// Whether a record of a popup becomes a menu item: only inside a popup that
// exists (not under the application menu) and never for a placeholder. A
// submenu popup exists only under a record that becomes an item, so nothing
// under an absent popup is ever created.
inline bool becomesItem(const MenuRecord& r, bool parentPopupExists) {
  return parentPopupExists && r.kind != kMenuPlaceholder;
}

// Whether a top-level record gets a popup on the bar.
inline bool becomesMenu(const MenuRecord& r) { return r.kind == kMenuOrdinary; }

}  // namespace quil
