/*
 * Converts a property's text into the single 32-bit word a compiled setter takes, then calls that
 * setter with the object, the property's own parameter and the word. The property's type name
 * chooses how the text is converted.
 */
#include "property_text.h"

#include <cstring>
#include <string>

#include "runtime/core/call_compiled.h"
#include "runtime/core/class_registry.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/object_model.h"
#include "window_description.h"

namespace quil {

namespace {
bool is(const char* type, const char* name) { return _stricmp(type, name) == 0; }
}  // namespace

bool applyPropertyText(Object* o, std::string_view name, std::string_view value) {
  const PropertyDef* p = findProperty(o->cls, name.data(), name.size());
  if (!p || !p->setter) return false;
  const char* type = p->typeName ? p->typeName : "";
  uint32_t word = 0;
  StringRecord* text = nullptr;
  Object* object = nullptr;
  if (is(type, "Integer") || is(type, "Color")) {
    word = uint32_t(parseIntegerText(value));
  } else if (is(type, "Boolean")) {
    word = parseBooleanText(value) ? 1 : 0;
  } else if (is(type, "String")) {
    text = newString(value.data(), int32_t(value.size()));
    word = uint32_t(uintptr_t(text));
  } else {
    // Any other type reads the text as the index of a project object. A found object that is no
    // instance of the built-in class with that name is released and passed as nil.
    object = RuntimeProjectObject(parseIntegerText(value));
    const ClassRecord* expected = findBuiltInClass(type);
    if (object && expected && !isInstanceOf(object, expected)) {
      unlockObject(object);
      object = nullptr;
    }
    word = uint32_t(uintptr_t(object));
  }
  const uint32_t args[3] = {uint32_t(uintptr_t(o)), p->parameter, word};
  quilCallCompiled(p->setter, args, 3);
  // The setter took its own reference.
  unlockString(text);
  unlockObject(object);
  return true;
}

}  // namespace quil
