// Objects the run-time holds for the whole run: the application object and
// the project items that start-up creates, and the stack guard's limit.
#pragma once
#include <cstdint>
#include <vector>

#include "runtime/core/class_record.h"

namespace quil {

// Takes over one reference of each.
void setApplicationObject(Object* app);
void setProjectItems(std::vector<Object*> items);  // index 0 stays empty

// Records the stack limit of the calling thread: 0xE0000 bytes below here.
// Every thread that runs compiled code records its own.
void recordStackLimit();

// The application object, locked for the caller (nil before start-up set
// it).
Object* applicationObject();

// Project item `index` (1 onwards), locked for the caller; nil for an index
// no item has.
Object* projectItem(int32_t index);

// Whether a stack address of the calling thread lies below its recorded
// limit; false while the thread has recorded none.
bool beyondStackLimit(uintptr_t address);

}  // namespace quil
