// Entry points of the push button and the radio button that compiled code
// calls directly: they check the object and hand over.
#include "runtime/core/entry_points.h"
#include "standard_controls.h"

extern "C" {

void __cdecl pushButtonPush(Object* button) {
  if (button) quil::pushPushButton(button);
}

int32_t __cdecl radioValueGetter(Object* radio) {
  return radio ? quil::radioValueGetterOf(radio) : 0;
}

void __cdecl radioValueSetter(Object* radio, int32_t, int32_t on) {
  if (radio) quil::radioValueSetterOf(radio, on);
}

}  // extern "C"
