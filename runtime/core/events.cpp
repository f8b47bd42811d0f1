#include "events.h"

#include "call_compiled.h"
#include "class_registry.h"
#include "object_model.h"

namespace quil {

const EventDecl* eventDeclaration(const char* declaringClass, const char* eventName) {
  registerBuiltInClasses();
  ClassRecord* c = findBuiltInClass(declaringClass);
  return c ? findOwnEvent(c, eventName) : nullptr;
}

bool hasEventHandler(Object* o, const EventDecl* decl) {
  return o && decl && findEventHandler(o, decl, nullptr) != nullptr;
}

uint32_t fireEvent(Object* o, const EventDecl* decl, std::initializer_list<uint32_t> args) {
  if (!o || !decl) return 0;
  const Hook* hook = findEventHandler(o, decl, nullptr);
  if (!hook || !hook->code) return 0;
  // A handler may raise an exception that unwinds past this frame: nothing
  // here may need cleaning up afterwards (no heap, no extra reference; the
  // caller holds the object).
  uint32_t words[8];
  uint32_t n = 0;
  words[n++] = uint32_t(uintptr_t(o));
  for (uint32_t a : args)
    if (n < 8) words[n++] = a;
  return quilCallCompiled(hook->code, words, n);
}

}  // namespace quil
