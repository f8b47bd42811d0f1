// Registration of the standard control classes built so far: their property
// tables and CreatePane routines.
#pragma once
#include <cstdint>

#include "runtime/core/class_record.h"
#include "runtime/core/string_record.h"

namespace quil {

void installProgressBarClass();
void installTimerClass();
void installCheckBoxClass();
void installScrollBarClass();
void installPopupMenuClass();
void installTabPanelClass();

// Property accessors, as the class registry calls them.
int32_t __cdecl progressValueGetter(Object* o, int32_t);
void __cdecl progressValueSetter(Object* o, int32_t, int32_t v);
int32_t __cdecl progressMaximumGetter(Object* o, int32_t);
void __cdecl progressMaximumSetter(Object* o, int32_t, int32_t v);
int32_t __cdecl timerModeGetter(Object* o, int32_t);
void __cdecl timerModeSetter(Object* o, int32_t, int32_t mode);
int32_t __cdecl timerPeriodGetter(Object* o, int32_t);
void __cdecl timerPeriodSetter(Object* o, int32_t, int32_t period);
StringRecord* __cdecl checkBoxTitleGetter(Object* o, int32_t);
void __cdecl checkBoxTitleSetter(Object* o, int32_t, StringRecord* caption);
int32_t __cdecl checkBoxValueGetter(Object* o, int32_t);
void __cdecl checkBoxValueSetter(Object* o, int32_t, int32_t v);
int32_t __cdecl scrollerPropGetter(Object* o, int32_t which);
void __cdecl scrollerPropSetter(Object* o, int32_t which, int32_t v);
}  // namespace quil
