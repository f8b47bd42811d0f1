// The debugging entry points: the Runtime debugger object, what it tells
// about live objects, and the object dump.
#include "object_debugging.h"
#include "runtime/core/block_allocator.h"
#include "runtime/core/entry_points.h"

using namespace quil;

extern "C" {

Object* __cdecl RuntimeDebugInstance(void) { return runtimeDebuggerObject(); }

int32_t __cdecl RuntimeDebugObjectCount(Object* excluded) { return countLiveObjects(excluded); }
int32_t __cdecl RuntimeDebugObjectID(Object* excluded, int32_t n) {
  return liveObjectIdentity(excluded, n);
}
StringRecord* __cdecl RuntimeDebugObjectClass(Object* excluded, int32_t n) {
  return liveObjectClassName(excluded, n);
}
int32_t __cdecl RuntimeDebugObjectRefs(Object* excluded, int32_t n) {
  return liveObjectReferences(excluded, n);
}

int32_t __cdecl RuntimeDebugMemoryUsed(void) { return int32_t(blockAllocatorBytesInUse()); }

void __cdecl debugDumpObjects(StringRecord* path) { dumpLiveObjects(path); }

}  // extern "C"
