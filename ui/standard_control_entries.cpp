// Entry points of the check box, scroll bar and slider, progress bar and
// timer properties that compiled code calls directly: the same accessors
// the class registry calls, behind a check of the object.
#include "runtime/core/entry_points.h"
#include "standard_controls.h"

extern "C" {

int32_t __cdecl checkBoxValueGetter(Object* box, int32_t unused) {
  return box ? quil::checkBoxValueGetter(box, unused) : 0;
}
void __cdecl checkBoxValueSetter(Object* box, int32_t unused, int32_t on) {
  if (box) quil::checkBoxValueSetter(box, unused, on);
}

// Parts: 0 Minimum, 1 Value, 2 Maximum, 3 LineStep, 4 PageStep.
int32_t __cdecl scrollerPropGetter(Object* scroller, int32_t part) {
  return scroller && part >= 0 && part <= 4 ? quil::scrollerPropGetter(scroller, part) : 0;
}
void __cdecl scrollerPropSetter(Object* scroller, int32_t part, int32_t value) {
  if (scroller && part >= 0 && part <= 4) quil::scrollerPropSetter(scroller, part, value);
}

int32_t __cdecl progressValueGetter(Object* bar, int32_t unused) {
  return bar ? quil::progressValueGetter(bar, unused) : 0;
}
void __cdecl progressValueSetter(Object* bar, int32_t unused, int32_t value) {
  if (bar) quil::progressValueSetter(bar, unused, value);
}
int32_t __cdecl progressMaximumGetter(Object* bar, int32_t unused) {
  return bar ? quil::progressMaximumGetter(bar, unused) : 0;
}
void __cdecl progressMaximumSetter(Object* bar, int32_t unused, int32_t value) {
  if (bar) quil::progressMaximumSetter(bar, unused, value);
}

int32_t __cdecl timerModeGetter(Object* timer, int32_t unused) {
  return timer ? quil::timerModeGetter(timer, unused) : 0;
}
void __cdecl timerModeSetter(Object* timer, int32_t unused, int32_t mode) {
  if (timer) quil::timerModeSetter(timer, unused, mode);
}
int32_t __cdecl timerPeriodGetter(Object* timer, int32_t unused) {
  return timer ? quil::timerPeriodGetter(timer, unused) : 0;
}
void __cdecl timerPeriodSetter(Object* timer, int32_t unused, int32_t period) {
  if (timer) quil::timerPeriodSetter(timer, unused, period);
}

}  // extern "C"
