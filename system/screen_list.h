// The screens as Screen objects (left, top, width, height, depth), listed on
// the first query, kept for the whole run and rebuilt when the system
// announces a change of the display (WM_DISPLAYCHANGE). Screen objects handed out keep their own references, so
// a rebuilt list never frees one that the application still holds.
#pragma once
#include <cstdint>

#include "runtime/core/class_record.h"

namespace quil {

struct ScreenObject {
  Object header;
  int32_t left, top, width, height;
  int32_t depth;  // colour planes x bits per pixel of the screen's own device context
};
static_assert(sizeof(ScreenObject) == 44, "Screen objects are 44 bytes");

void installScreenClass();

// At least 1.
int32_t screenCount();
// The i-th screen (from 0) with one more reference, or nil.
Object* screenAt(int32_t index);

}  // namespace quil
