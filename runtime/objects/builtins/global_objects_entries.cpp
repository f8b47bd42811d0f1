// Entry points of the objects held for the whole run, and the stack check.
#include <cstdint>

#include "global_objects.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/object_model.h"

using namespace quil;

extern "C" {

Object* __cdecl getAppObject(void) { return applicationObject(); }

Object* __cdecl getKeyboardObject(void) { return newObjectNamed("Sys$Keyboard"); }
Object* __cdecl getSystemObject(void) { return newObjectNamed("SystemClass"); }

Object* __cdecl RuntimeProjectObject(int32_t index) { return projectItem(index); }
Object* __cdecl RuntimePictureReference(int32_t index) { return projectItem(index); }

// The stack is measured at this call's own frame.
void __cdecl RuntimeStackCheck(void) {
  volatile char here = 0;
  if (beyondStackLimit(reinterpret_cast<uintptr_t>(&here)))
    raiseNewException("stackOverflowException");
}

}  // extern "C"
