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
void installPushButtonClass();
void installRadioButtonClass();
void installStaticTextClass();
void installGroupBoxClass();
void installShapeClasses();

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

// Push button: Default and Cancel, and a press as Return, Escape, a click
// or compiled code makes it (raises Action when enabled).
int32_t __cdecl pushButtonDefaultGetter(Object* o, int32_t);
void __cdecl pushButtonDefaultSetter(Object* o, int32_t, int32_t on);
int32_t __cdecl pushButtonCancelGetter(Object* o, int32_t);
void __cdecl pushButtonCancelSetter(Object* o, int32_t, int32_t on);
void __cdecl pushPushButton(Object* o);
// Radio button: Value; True checks it and unchecks the rest of its group.
int32_t __cdecl radioValueGetterOf(Object* o);
void __cdecl radioValueSetterOf(Object* o, int32_t on);
// Static text: the lighter colour it is drawn in while deactivated.
int32_t deactivatedTextColour(int32_t rgb);
// Line: X1, X2, Y1, Y2 (0..3) in window coordinates; setting one moves the
// line's pane.
int32_t __cdecl linePosGetter(Object* o, int32_t which);
void __cdecl linePosSetter(Object* o, int32_t which, int32_t v);
}  // namespace quil
