/*
 * Installs the lifecycle hooks and properties of the built-in MenuItem and ContextualMenu classes.
 * Each row of the table binds a property name and type to a getter, a setter and a parameter,
 * usually the byte offset of the field in the object, which the generic accessors add to the
 * object's address. installMenuClasses runs its work only on the first call.
 */
#include "menu_classes.h"

#include <cstddef>

#include "contextual_menu.h"
#include "menu_bar.h"
#include "menu_item_object.h"
#include "runtime/core/class_registry.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/object_model.h"

namespace quil {

namespace {

template <class T>
T* field(Object* o, int32_t offset) {
  // offset counts bytes from the object's start and must be the offsetof of a field of that
  // object's type.
  return reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(o) + offset);
}

// A null object reads as 0.
int32_t __cdecl intFieldGetter(Object* o, int32_t offset) {
  return o ? *field<int32_t>(o, offset) : 0;
}
int32_t __cdecl byteFieldGetter(Object* o, int32_t offset) {
  return o ? *field<uint8_t>(o, offset) : 0;
}
void __cdecl byteFieldSetter(Object* o, int32_t offset, int32_t v) {
  // Any nonzero value is stored as 1.
  if (o) *field<uint8_t>(o, offset) = v ? 1 : 0;
}

void __cdecl initMenuItem(Object* o, ClassRecord*) {
  MenuItemObject* item = asMenuItem(o);
  // New items start with no array index, enabled, shown as enabled, and visible.
  item->index = kNoArrayIndex;
  item->enabled = item->enabledShown = item->visible = 1;
}

void __cdecl finalizeMenuItem(Object* o, ClassRecord*) {
  MenuItemObject* item = asMenuItem(o);
  // All eight string fields are released and nulled.
  for (StringRecord** s :
       {&item->name, &item->text, &item->secondText, &item->thirdText, &item->commandKey,
        &item->tag, &item->balloonHelp, &item->disabledBalloonHelp}) {
    unlockString(*s);
    *s = nullptr;
  }
  // An item still owning an identifier (made outside any menu) frees it.
  if (item->commandId && !item->menu) freeCommandId(item->commandId);
}

void __cdecl finalizeContextualMenu(Object* o, ClassRecord*) {
  resetContextualMenu(asContextualMenu(o));
}

struct Row {
  const char* name;
  const char* type;
  uint32_t flags;
  CodeAddress getter;
  CodeAddress setter;
  uint32_t parameter;
};

#define F(name) reinterpret_cast<CodeAddress>(&name)
#define M(member) uint32_t(offsetof(MenuItemObject, member))

// Index has no setter, so scripts can only read it.
const Row kMenuItemRows[] = {
    {"Name", "String", 0, F(stringGetter), F(stringSetter), M(name)},
    {"Index", "Integer", 0, F(intFieldGetter), nullptr, M(index)},
    {"Tag", "String", 0, F(stringGetter), F(stringSetter), M(tag)},
    {"BalloonHelp", "String", 0, F(stringGetter), F(stringSetter), M(balloonHelp)},
    {"DisabledBalloonHelp", "String", 0, F(stringGetter), F(stringSetter), M(disabledBalloonHelp)},
    {"Text", "String", 0, F(menuItemTextGetter), F(menuItemTextSetter), 0},
    {"Checked", "Boolean", 0, F(byteFieldGetter), F(byteFieldSetter), M(checked)},
    {"Enabled", "Boolean", 0, F(byteFieldGetter), F(byteFieldSetter), M(enabled)},
    {"Visible", "Boolean", 0, F(byteFieldGetter), F(byteFieldSetter), M(visible)},
    {"CommandKey", "String", 0, F(stringGetter), F(menuItemCommandKeySetter), M(commandKey)},
};

}  // namespace

void installMenuClasses() {
  // A repeated call returns at once.
  static bool done = false;
  if (done) return;
  done = true;
  // The built-in classes must be registered before they are looked up and extended.
  registerBuiltInClasses();
  ClassRecord* item = findBuiltInClass("MenuItem");
  item->initializer = F(initMenuItem);
  item->finalizer = F(finalizeMenuItem);
  for (const Row& r : kMenuItemRows)
    addBuiltInProperty(item, r.name, r.type, r.flags, r.getter, r.setter, r.parameter);
  ClassRecord* contextual = findBuiltInClass("ContextualMenu");
  contextual->finalizer = F(finalizeContextualMenu);
  addBuiltInProperty(contextual, "UseCMM", "Boolean", 0, F(byteFieldGetter), F(byteFieldSetter),
                     uint32_t(offsetof(ContextualMenuObject, useCMM)));
}

}  // namespace quil
