// The generic field accessors: compiled code and the property definitions of
// built-in classes read and write object-reference fields by byte offset,
// with the reference counting that storing implies.
#include "runtime/core/entry_points.h"
#include "runtime/core/object_model.h"

using namespace quil;

namespace {
Object** fieldAt(Object* o, int32_t offset) {
  return reinterpret_cast<Object**>(reinterpret_cast<uint8_t*>(o) + offset);
}
}  // namespace

extern "C" {

Object* __cdecl objGetter(Object* o, int32_t offset) {
  Object* value = *fieldAt(o, offset);
  lockObject(value);
  return value;
}

void __cdecl objSetter(Object* o, int32_t offset, Object* value) {
  Object** field = fieldAt(o, offset);
  // Lock first: storing the value a field already holds must not free it.
  lockObject(value);
  Object* old = *field;
  *field = value;
  unlockObject(old);
}

}  // extern "C"
