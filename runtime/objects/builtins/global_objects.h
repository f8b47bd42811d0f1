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

}  // namespace quil
