/*
 * Keeps the application object and the project items for the whole run, and each thread's own
 * stack limit. The getters lock what they hand out, so each caller owns one reference.
 */
#include "global_objects.h"

#include "runtime/core/object_model.h"

namespace quil {

namespace {
Object* gApplication = nullptr;
std::vector<Object*> gProjectItems;
thread_local uintptr_t gStackLimit = 0;  // each thread guards its own stack
}  // namespace

void setApplicationObject(Object* app) {
  // The previous application object's reference is given up before the new one takes its place.
  unlockObject(gApplication);
  gApplication = app;
}

void setProjectItems(std::vector<Object*> items) { gProjectItems = std::move(items); }

void recordStackLimit() {
  volatile char here = 0;
  gStackLimit = reinterpret_cast<uintptr_t>(&here) - 0xE0000;
}

Object* applicationObject() {
  lockObject(gApplication);
  return gApplication;
}

Object* projectItem(int32_t index) {
  // Index 0 gives nil, and so does any index past the end of the list.
  if (index <= 0 || size_t(index) >= gProjectItems.size()) return nullptr;
  Object* item = gProjectItems[size_t(index)];
  lockObject(item);
  return item;
}

bool beyondStackLimit(uintptr_t address) { return gStackLimit && address < gStackLimit; }

}  // namespace quil
