// The Runtime debugger class and what it tells about live objects (newest
// first, each query skipping one excluded object, the Runtime object itself
// when its methods ask), and the object dump.
#pragma once
#include <cstdint>

#include "runtime/core/class_record.h"

namespace quil {

// Installs the finalizer and the methods; called when the built-in classes
// are registered.
void installRuntimeDebuggerClass(ClassRecord* runtimeClass);

// The one Runtime object, made on first use, locked for the caller.
Object* runtimeDebuggerObject();

int32_t countLiveObjects(const Object* excluded);

// Of the n-th live object (0 the newest): an identity that is stable within
// the run but no address, its class's display name (a new string), and its
// reference count; 0 or nil when there is no such object.
int32_t liveObjectIdentity(const Object* excluded, int32_t n);
StringRecord* liveObjectClassName(const Object* excluded, int32_t n);
int32_t liveObjectReferences(const Object* excluded, int32_t n);

// Writes the allocator's bytes in use, the object count and each live
// object's class name, one line each ending with a carriage return, to the
// file at `path` (replaced). A file that cannot be made is skipped.
void dumpLiveObjects(StringRecord* path);

}  // namespace quil
