#include "global_objects.h"

#include "runtime/core/object_model.h"
#include "runtime/core/entry_points.h"

namespace quil {

namespace {
Object* gApplication = nullptr;
std::vector<Object*> gProjectItems;
thread_local uintptr_t gStackLimit = 0;  // each thread guards its own stack

Object* lockedItem(int32_t index) {
  if (index <= 0 || size_t(index) >= gProjectItems.size()) return nullptr;
  Object* item = gProjectItems[size_t(index)];
  lockObject(item);
  return item;
}
}  // namespace

void setApplicationObject(Object* app) {
  unlockObject(gApplication);
  gApplication = app;
}

void setProjectItems(std::vector<Object*> items) { gProjectItems = std::move(items); }

void recordStackLimit() {
  volatile char here = 0;
  gStackLimit = reinterpret_cast<uintptr_t>(&here) - 0xE0000;
}

}  // namespace quil

using namespace quil;

extern "C" {

Object* __cdecl getAppObject(void) {
  lockObject(gApplication);
  return gApplication;
}

Object* __cdecl getKeyboardObject(void) { return newObjectNamed("Sys$Keyboard"); }
Object* __cdecl getSystemObject(void) { return newObjectNamed("SystemClass"); }

Object* __cdecl RuntimeProjectObject(int32_t index) { return lockedItem(index); }
Object* __cdecl RuntimePictureReference(int32_t index) { return lockedItem(index); }

void __cdecl RuntimeStackCheck(void) {
  volatile char here = 0;
  if (gStackLimit && reinterpret_cast<uintptr_t>(&here) < gStackLimit)
    raiseNewException("stackOverflowException");
}

}  // extern "C"
