// Contextual (pop-up) menus of the ContextualMenu class: rows appended as
// string items with identifiers 4000, 4001, ... in order, separators with
// identifier 5; Open shows the popup at the cursor and raises Action with the
// chosen row's text. The popup is created on first use and destroyed by
// Reset or with the object.
#pragma once
#include <windows.h>

#include <cstdint>

#include "language_objects.h"

namespace quil {

struct ContextualMenuObject {
  ControlObject control;
  uint8_t useCMM;  // stored only
  uint8_t reserved[3];
  HMENU popup;
};
static_assert(sizeof(ContextualMenuObject) == 100, "ContextualMenu instances are 100 bytes");

inline ContextualMenuObject* asContextualMenu(Object* o) {
  return reinterpret_cast<ContextualMenuObject*>(o);
}

void resetContextualMenu(ContextualMenuObject* menu);
void addContextualRow(ContextualMenuObject* menu, const char* text);
void addContextualSeparator(ContextualMenuObject* menu);
// Shows the menu at the cursor and waits; raises Action with the chosen
// row's text (at most 1024 characters).
void openContextualMenu(ContextualMenuObject* menu);

// Native menus the contextual menus hold now (leak counts).
int32_t liveContextualMenuCount();

}  // namespace quil
