// The object entry points: creation, reference counting, type tests,
// raising exceptions, and virtual, interface and hook dispatch. Class
// indexes are those of the class table.
#include "class_table.h"
#include "entry_points.h"
#include "object_model.h"

using namespace quil;

extern "C" {

Object* __cdecl RuntimeNewObject(int32_t classIndex) { return newObjectOfClassAt(classIndex); }

Object* __cdecl RuntimeLockObject(Object* o) {
  lockObject(o);
  return o;
}

// The slow path of RuntimeUnlockObject (in object_unlock.S), which keeps the
// caller's result registers.
void __cdecl quilUnlockObjectSlow(Object* o) { unlockObject(o); }

int32_t __cdecl RuntimeObjectIsa(Object* o, int32_t classIndex) {
  return isInstanceOf(o, classAt(classIndex)) ? 1 : 0;
}

void __cdecl RuntimeCheckCast(Object* o, int32_t classIndex) {
  if (o && !isInstanceOf(o, classAt(classIndex))) raiseNewException("IllegalCastException");
}

void __cdecl RuntimeNilObject(void) { raiseNewException("NilObjectException"); }

void __cdecl RuntimeRaiseException(Object* e) { raiseException(e); }
void __cdecl RuntimeReraiseException(Object* e) { raiseException(e); }

CodeAddress __cdecl FindVTableCode(Object* o, int32_t slot) { return virtualMethodCode(o, slot); }

CodeAddress __cdecl FindInterfaceVTableCode(Object* o, int32_t slot, int32_t interfaceIndex) {
  return interfaceMethodCode(o, slot, classAt(interfaceIndex));
}

CodeAddress __cdecl RuntimeFindHookCode(Object* o, int32_t key) { return hookCode(o, key); }

}  // extern "C"
