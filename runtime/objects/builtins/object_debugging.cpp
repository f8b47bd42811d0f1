// What a debugger or the application itself may ask about live objects, the
// Runtime debugger object, and the object dump.
#include "object_debugging.h"

#include <windows.h>

#include <string>

#include "runtime/core/block_allocator.h"
#include "runtime/core/class_registry.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/object_model.h"

namespace quil {

// Object identities handed out by RuntimeDebugObjectID: the address mixed
// with a fixed constant, so that they are stable within a run but are not
// usable as pointers.
constexpr uint32_t kObjectIdentityMask = 0x86A1F5C3;

namespace {

Object* gRuntimeObject = nullptr;

// The n-th live object from the newest, skipping `excluded`.
Object* nthLiveObject(const Object* excluded, int32_t n) {
  if (n < 0) return nullptr;
  for (Object* o = liveObjectsHead(); o; o = o->older) {
    if (o == excluded) continue;
    if (n-- == 0) return o;
  }
  return nullptr;
}

// The first non-empty class name from the object's class upward.
const StringRecord* displayName(const Object* o) {
  for (const ClassRecord* c = o->cls; c; c = c->superclass)
    if (stringLength(c->name) > 0) return c->name;
  return nullptr;
}

void __cdecl runtimeObjectFinalizer(Object* o, ClassRecord*) {
  if (gRuntimeObject == o) gRuntimeObject = nullptr;
}

}  // namespace

void installRuntimeDebuggerClass(ClassRecord* r) {
  r->finalizer = reinterpret_cast<CodeAddress>(&runtimeObjectFinalizer);
  // The debugger's methods: the entry points with the Runtime object itself
  // as the excluded object.
  addBuiltInMethod(r, "ObjectCount", reinterpret_cast<CodeAddress>(&RuntimeDebugObjectCount));
  addBuiltInMethod(r, "ObjectID", reinterpret_cast<CodeAddress>(&RuntimeDebugObjectID));
  addBuiltInMethod(r, "ObjectClass", reinterpret_cast<CodeAddress>(&RuntimeDebugObjectClass));
  addBuiltInMethod(r, "ObjectRefs", reinterpret_cast<CodeAddress>(&RuntimeDebugObjectRefs));
  addBuiltInMethod(r, "MemoryUsed", reinterpret_cast<CodeAddress>(&RuntimeDebugMemoryUsed));
}

Object* runtimeDebuggerObject() {
  if (!gRuntimeObject) {
    gRuntimeObject = newObjectNamed("Runtime");
    return gRuntimeObject;  // the caller owns the creation reference
  }
  lockObject(gRuntimeObject);
  return gRuntimeObject;
}

int32_t countLiveObjects(const Object* excluded) {
  int32_t n = 0;
  for (Object* o = liveObjectsHead(); o; o = o->older)
    if (o != excluded) ++n;
  return n;
}

int32_t liveObjectIdentity(const Object* excluded, int32_t n) {
  const Object* o = nthLiveObject(excluded, n);
  return o ? int32_t(uint32_t(uintptr_t(o)) ^ kObjectIdentityMask) : 0;
}

StringRecord* liveObjectClassName(const Object* excluded, int32_t n) {
  const Object* o = nthLiveObject(excluded, n);
  const StringRecord* name = o ? displayName(o) : nullptr;
  return name ? newString(cText(name), stringLength(name)) : nullptr;
}

int32_t liveObjectReferences(const Object* excluded, int32_t n) {
  const Object* o = nthLiveObject(excluded, n);
  return o ? o->refCount : 0;
}

void dumpLiveObjects(StringRecord* path) {
  lockString(path);
  // Gather the text before opening the file, so the dump does not count
  // anything it allocates while writing.
  std::string text = std::to_string(blockAllocatorBytesInUse()) + " used in heap1\r";
  text += std::to_string(countLiveObjects(nullptr)) + " objects\r";
  for (Object* o = liveObjectsHead(); o; o = o->older) {
    const StringRecord* name = displayName(o);
    text +=
        (name ? std::string(cText(name), size_t(stringLength(name))) : "<Unnamed object class>");
    text += '\r';
  }
  HANDLE file = CreateFileA(cText(path), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  unlockString(path);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr);
  CloseHandle(file);
}

}  // namespace quil
