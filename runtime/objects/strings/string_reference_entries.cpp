// Reference counting of strings for compiled code and plug-ins, and the
// generic accessors of string fields (object, byte offset[, value]).
// RuntimeUnlockString and QUILUnlockString are in string_unlock.S: they keep
// the caller's registers and come here.
#include "runtime/core/entry_points.h"
#include "string_ops.h"

using namespace quil;

namespace {
StringRecord** fieldAt(Object* o, int32_t offset) {
  return reinterpret_cast<StringRecord**>(reinterpret_cast<uint8_t*>(o) + offset);
}
}  // namespace

extern "C" {

void __cdecl quilUnlockString(StringRecord* s) { unlockString(s); }

void __cdecl RuntimeLockString(String* s) { lockString(s); }
void __cdecl QUILLockString(String* s) { lockString(s); }

String* __cdecl stringGetter(Object* o, int32_t offset) {
  return sharedString(*fieldAt(o, offset));
}

void __cdecl stringSetter(Object* o, int32_t offset, String* value) {
  assignString(*fieldAt(o, offset), value);
}

}  // extern "C"
