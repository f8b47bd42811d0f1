// The run-time fields of the language's MenuItem objects, behind the 24-byte
// object header. The first 48 bytes keep the layout compiled code knows;
// Tag and the two help texts, which the class's properties store, sit after
// them (the class is 84 bytes, where the fixed fields alone would fill 72).
#pragma once
#include <cstddef>
#include <cstdint>

#include "runtime/core/class_record.h"

namespace quil {

struct Menu;

struct MenuItemObject {
  Object header;
  StringRecord* name;
  StringRecord* text;
  StringRecord* secondText;  // carried from the description, no behaviour
  StringRecord* thirdText;
  int32_t index;  // kNoArrayIndex outside menu arrays
  uint32_t zero;
  Menu* menu;  // the popup the item belongs to; none once closed
  int32_t position;
  StringRecord* commandKey;
  uint8_t enabled, enabledShown, checked, checkedShown, visible, inserted;
  uint8_t flagByte;  // carried from the description, no behaviour
  uint8_t reserved;
  uint32_t commandId;  // 0: none
  // Beyond the fixed layout.
  StringRecord* tag;
  StringRecord* balloonHelp;
  StringRecord* disabledBalloonHelp;
};
static_assert(offsetof(MenuItemObject, commandKey) == 56, "fixed MenuItem layout");
static_assert(offsetof(MenuItemObject, enabled) == 60, "fixed MenuItem layout");
static_assert(offsetof(MenuItemObject, commandId) == 68, "fixed MenuItem layout");
static_assert(sizeof(MenuItemObject) == 84, "MenuItem instances are 84 bytes");

inline MenuItemObject* asMenuItem(Object* o) { return reinterpret_cast<MenuItemObject*>(o); }

}  // namespace quil
