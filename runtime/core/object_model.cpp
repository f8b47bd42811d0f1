// Objects: creation with initializers, reference counting, deferred
// destruction with finalizers, type tests, virtual and interface dispatch,
// hooks and the event-handler lookup. No locks: objects are plain memory, as
// compiled code expects; only the block allocator underneath is locked.
#include "object_model.h"

#include <cstring>

#include "block_allocator.h"
#include "call_compiled.h"
#include "class_registry.h"
#include "class_table.h"
#include "exception_unwinder.h"
#include "failed_assertion.h"
#include "process_state.h"
#include "runtime/base/case_fold.h"
#include "tools/sdk/image_format.h"

namespace quil {

namespace {

Object* gLiveHead = nullptr;
Object* gPendingDestruction = nullptr;  // linked through `older`
bool gDestroying = false;

uint32_t blockSize(const ClassRecord* c) { return (uint32_t(c->instanceSize) + 3) & ~3u; }

void callWithObject(CodeAddress code, Object* o, ClassRecord* c) {
  const uint32_t args[2] = {uint32_t(uintptr_t(o)), uint32_t(uintptr_t(c))};
  quilCallCompiled(code, args, 2);
}

void runInitializers(Object* o, ClassRecord* c) {
  if (!c) return;
  runInitializers(o, c->superclass);
  if (c->initializer) callWithObject(c->initializer, o, c);
}

void unlink(Object* o) {
  if (o->newer)
    o->newer->older = o->older;
  else
    gLiveHead = o->older;
  if (o->older) o->older->newer = o->newer;
  o->newer = o->older = nullptr;
}

void destroy(Object* o) {
  unlink(o);
  o->refCount = 1;  // references taken and dropped while finalizing are harmless
  o->older = gPendingDestruction;
  gPendingDestruction = o;
  if (gDestroying) return;  // the running loop below takes it
  gDestroying = true;
  while (gPendingDestruction) {
    Object* next = gPendingDestruction;
    gPendingDestruction = next->older;
    next->older = nullptr;
    for (ClassRecord* c = next->cls; c; c = c->superclass)
      if (c->finalizer) callWithObject(c->finalizer, next, c);
    releaseBlock(next, blockSize(next->cls));
  }
  gDestroying = false;
}

bool implementsInterface(const ClassRecord* c, const ClassRecord* iface) {
  for (; c; c = c->superclass)
    for (const InterfaceImpl* i = c->interfaces; i; i = i->next)
      if (i->interfaceClass == iface) return true;
  return false;
}

bool sameName(const char* a, const StringRecord* b) {
  return equalFolded(a, std::strlen(a), cText(b), size_t(stringLength(b)));
}

}  // namespace

Object* newObject(ClassRecord* c) {
  auto* o = static_cast<Object*>(allocateBlock(blockSize(c)));
  std::memset(o, 0, blockSize(c));
  o->refCount = 1;
  o->cls = c;
  runInitializers(o, c);
  o->older = gLiveHead;
  if (gLiveHead) gLiveHead->newer = o;
  gLiveHead = o;
  return o;
}

Object* newObjectNamed(const char* name) {
  registerBuiltInClasses();
  return newObject(findBuiltInClass(name));
}

void lockObject(Object* o) {
  if (o) ++o->refCount;
}

void unlockObject(Object* o) {
  if (!o) return;
  if (o->refCount <= 0) {
    reportFailedAssertion(AssertionSite::ObjectUnlockedWithoutReference);
    return;
  }
  if (--o->refCount == 0) destroy(o);
}

Object* liveObjectsHead() { return gLiveHead; }

bool isInstanceOf(const Object* o, const ClassRecord* t) {
  if (!o || !t) return false;
  if (t->isInterface) return implementsInterface(o->cls, t);
  for (const ClassRecord* c = o->cls; c; c = c->superclass)
    if (c == t) return true;
  return false;
}

Hook* findEventHandler(const Object* o, const EventDecl* decl, bool* inOwnClass) {
  Hook* found = nullptr;
  bool own = false;
  for (ClassRecord* k = o->cls; k; k = k->superclass) {
    for (const EventDecl* e = k->events; e; e = e->next) {
      if (e == decl) {
        if (inOwnClass) *inOwnClass = found && own;
        return found;
      }
      if (equalFolded(e->name, std::strlen(e->name), decl->name, std::strlen(decl->name)))
        found = nullptr;  // a new event of the same name: handlers below belong to it
    }
    for (Hook* h = k->hooks; h; h = h->next) {
      if (h->key != kMenuHandlerHookKey && sameName(decl->name, h->name)) {
        found = h;
        own = k == o->cls;
      }
    }
  }
  return nullptr;  // no class of the chain declares the event
}

namespace {
void raise(Object* exception, bool adopt) {
  // A process without an application image (the run-time's own unit tests)
  // has no compiled code that could catch: the raise is reported there and
  // returns, so library code can be tested on its own.
  if (!gProcess.codeBase) {
    reportFailedAssertion(AssertionSite::RaiseWithoutCompiledCode);
    if (adopt) unlockObject(exception);
    return;
  }
  raiseThroughCompiledCode(exception, adopt);
}
}  // namespace

void raiseException(Object* exception) { raise(exception, false); }

void raiseNewException(const char* className) { raise(newObjectNamed(className), true); }

Object* newObjectOfClassAt(int32_t classIndex) {
  ClassRecord* c = classAt(classIndex);
  if (!c) {
    reportFailedAssertion(AssertionSite::NewObjectOfUnknownClass);
    return nullptr;
  }
  return newObject(c);
}

CodeAddress virtualMethodCode(const Object* o, int32_t slot) {
  const ClassRecord* c = o->cls;
  return slot >= 0 && uint32_t(slot) < c->vtableLength ? c->vtable[slot] : nullptr;
}

CodeAddress interfaceMethodCode(const Object* o, int32_t slot, const ClassRecord* iface) {
  for (const ClassRecord* c = o ? o->cls : nullptr; c; c = c->superclass)
    for (const InterfaceImpl* i = c->interfaces; i; i = i->next)
      if (i->interfaceClass == iface)
        return slot > 0 && uint32_t(slot) < i->entryCount ? i->table[slot] : nullptr;
  return nullptr;
}

CodeAddress hookCode(const Object* o, int32_t key) {
  for (const ClassRecord* c = o ? o->cls : nullptr; c; c = c->superclass)
    for (const Hook* h = c->hooks; h; h = h->next)
      if (h->key == key) return h->code;
  return nullptr;
}

}  // namespace quil
