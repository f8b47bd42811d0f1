// The ProgressBar control: a native progress bar showing Value against
// Maximum. The range is set with PBM_SETRANGE32: the 16-bit PBM_SETRANGE
// wraps a maximum above 65535 (70000 would show as 4464).
#include <windows.h>
#include <commctrl.h>

#include <cstddef>

#include "control_panes.h"
#include "language_objects.h"
#include "runtime/core/class_registry.h"
#include "runtime/core/entry_points.h"
#include "standard_controls.h"

namespace quil {

namespace {

struct ProgressBarObject {
  ControlObject control;
  int32_t value;
  int32_t maximum;
};
static_assert(sizeof(ProgressBarObject) == 100, "ProgressBar instances are 100 bytes");

ProgressBarObject* progressBar(Object* o) { return reinterpret_cast<ProgressBarObject*>(o); }

// Mirrors the object's range and position into its native bar, if any.
void updateBar(ProgressBarObject* p) {
  SubPane* pane = p->control.pane;
  if (!pane || !pane->hwnd) return;
  SendMessageA(pane->hwnd, PBM_SETRANGE32, 0, LPARAM(p->maximum));
  SendMessageA(pane->hwnd, PBM_SETPOS, WPARAM(p->value), 0);
}

void __cdecl initProgressBar(Object* o, ClassRecord*) { progressBar(o)->maximum = 100; }

void __cdecl createProgressBarPane(Object* o) {
  SubPane* pane = new ControlPane();
  if (asControl(o)->pane || !placeControlPane(pane, o, PROGRESS_CLASSA, 0)) {
    delete pane;
    return;
  }
  // A new bar starts at 0 of 0..100; setting the position redraws it.
  if (progressBar(o)->value != 0 || progressBar(o)->maximum != 100) updateBar(progressBar(o));
}

}  // namespace

// Property accessors (called with the property's parameter, unused here).
int32_t __cdecl progressValueGetter(Object* o, int32_t) { return o ? progressBar(o)->value : 0; }
void __cdecl progressValueSetter(Object* o, int32_t, int32_t v) {
  if (!o) return;
  progressBar(o)->value = v;
  updateBar(progressBar(o));
}
int32_t __cdecl progressMaximumGetter(Object* o, int32_t) {
  return o ? progressBar(o)->maximum : 0;
}
void __cdecl progressMaximumSetter(Object* o, int32_t, int32_t v) {
  if (!o) return;
  progressBar(o)->maximum = v;
  updateBar(progressBar(o));
}
void installProgressBarClass() {
  ClassRecord* c = findBuiltInClass("ProgressBar");
  c->initializer = reinterpret_cast<CodeAddress>(&initProgressBar);
  addBuiltInProperty(c, "Value", "Integer", 0, reinterpret_cast<CodeAddress>(&progressValueGetter),
                     reinterpret_cast<CodeAddress>(&progressValueSetter), 0);
  addBuiltInProperty(c, "Maximum", "Integer", 0,
                     reinterpret_cast<CodeAddress>(&progressMaximumGetter),
                     reinterpret_cast<CodeAddress>(&progressMaximumSetter), 0);
  addBuiltInMethod(c, "CreatePane", reinterpret_cast<CodeAddress>(&createProgressBarPane));
}

}  // namespace quil
