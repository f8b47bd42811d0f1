// The Timer: a plain object firing Action through a native timer on one
// hidden "KQTimer" window (made for the first live timer, destroyed with the
// last, so an application without timers keeps no window for them).
//
// Mode 0 is off, 1 fires once, 2 fires every Period milliseconds. Time is
// read from the 1 ms clock (timeGetTime; GetTickCount moves in 16 ms steps).
// A native timer never fires faster than every 10 ms and may come late, so a
// multiple timer with a short period counts the full periods elapsed since
// its last due time, once per native tick, and raises Action that many
// times; the due time advances by whole periods, so the rate holds on
// average and a blocked loop is caught up afterwards.
#include <windows.h>

#include <cstddef>

#include "language_objects.h"
#include "runtime/core/class_registry.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/object_model.h"
#include "runtime/core/process_state.h"
#include "standard_controls.h"
#include "window_events.h"

namespace quil {

namespace {

struct TimerObject {
  Object header;
  int32_t mode;
  int32_t period;
  uint32_t lastFire;  // the last due time, by the 1 ms clock
  uint8_t armed, reserved[3];
  TimerObject* next;  // the list of live timers
  TimerObject* previous;
  uint32_t reserved2;
};
static_assert(sizeof(TimerObject) == 52, "Timer instances are 52 bytes");

constexpr int32_t kCatchUpLimit = 54;  // periods up to this many ms catch up

TimerObject* gTimers = nullptr;
HWND gTimerWindow = nullptr;

TimerObject* timer(Object* o) { return reinterpret_cast<TimerObject*>(o); }
uint32_t now() { return timeGetTime(); }

void arm(TimerObject* t, int32_t delay) {
  if (!gTimerWindow) return;
  SetTimer(gTimerWindow, UINT_PTR(t), UINT(delay < 1 ? 1 : delay), nullptr);
  t->armed = 1;
}

void disarm(TimerObject* t) {
  if (t->armed && gTimerWindow) KillTimer(gTimerWindow, UINT_PTR(t));
  t->armed = 0;
}

bool isLive(TimerObject* t) {
  for (TimerObject* x = gTimers; x; x = x->next)
    if (x == t) return true;
  return false;
}

void fire(TimerObject* t) {
  disarm(t);
  const uint32_t firedAt = now();
  // Held while handlers run: one may release the last reference.
  lockObject(&t->header);
  if (t->mode == 1) {
    t->mode = 0;
    t->lastFire = firedAt;
    raiseEvent(&t->header, "Timer", "Action");
  } else if (t->mode == 2 && t->period > kCatchUpLimit) {
    t->lastFire = firedAt;
    arm(t, t->period);
    raiseEvent(&t->header, "Timer", "Action");
  } else if (t->mode == 2) {
    const int32_t period = t->period;
    const uint32_t due = firedAt - t->lastFire;
    const uint32_t count = due / uint32_t(period);  // counted once for this tick
    t->lastFire += count * uint32_t(period);
    // Stops early when a handler turns the timer off, changes its period or
    // releases the application's last reference (only this hold is left).
    const auto running = [&] {
      return t->mode == 2 && t->period == period && t->header.refCount > 1;
    };
    for (uint32_t i = 0; i < count && running(); ++i) raiseEvent(&t->header, "Timer", "Action");
    if (running() && !t->armed) {
      const int32_t remaining = int32_t(t->lastFire + uint32_t(period) - now());
      arm(t, remaining > 0 ? remaining : 1);
    }
  }
  unlockObject(&t->header);
}

LRESULT CALLBACK timerWindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER) {
    TimerObject* t = reinterpret_cast<TimerObject*>(wParam);
    if (isLive(t)) {
      fire(t);
    } else {
      KillTimer(hwnd, wParam);  // a message queued before its timer went
    }
    return 0;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

void openTimerWindow() {
  if (gTimerWindow) return;
  static ATOM atom = 0;
  if (!atom) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = timerWindowProcedure;
    wc.hInstance = gProcess.instance;
    wc.lpszClassName = "KQTimer";
    atom = RegisterClassA(&wc);
  }
  gTimerWindow = CreateWindowExA(0, "KQTimer", "", 0, 0, 0, 0, 0, nullptr, nullptr,
                                 gProcess.instance, nullptr);
}

void __cdecl initTimer(Object* o, ClassRecord*) {
  TimerObject* t = timer(o);
  t->period = 1000;
  t->lastFire = now();
  t->next = gTimers;
  if (gTimers) gTimers->previous = t;
  gTimers = t;
  openTimerWindow();
}

void __cdecl finalizeTimer(Object* o, ClassRecord*) {
  TimerObject* t = timer(o);
  disarm(t);
  if (t->previous)
    t->previous->next = t->next;
  else if (gTimers == t)
    gTimers = t->next;
  if (t->next) t->next->previous = t->previous;
  t->next = t->previous = nullptr;
  if (!gTimers && gTimerWindow) {
    DestroyWindow(gTimerWindow);
    gTimerWindow = nullptr;
  }
}

}  // namespace

// Property accessors (called with the property's parameter, unused here).

int32_t __cdecl timerModeGetter(Object* o, int32_t) { return o ? timer(o)->mode : 0; }

void __cdecl timerModeSetter(Object* o, int32_t, int32_t mode) {
  if (!o) return;
  TimerObject* t = timer(o);
  t->mode = mode < 0 || mode > 2 ? 0 : mode;
  t->lastFire = now();
  disarm(t);
  if (t->mode != 0) arm(t, t->period);
}

int32_t __cdecl timerPeriodGetter(Object* o, int32_t) { return o ? timer(o)->period : 0; }

void __cdecl timerPeriodSetter(Object* o, int32_t, int32_t period) {
  if (!o) return;
  TimerObject* t = timer(o);
  t->period = period < 1 ? 1 : period;
  if (t->mode == 0 || !t->armed) return;
  int32_t remaining = int32_t(t->lastFire + uint32_t(t->period) - now());
  if (remaining < 0) remaining = t->mode == 1 ? 1 : t->period;
  disarm(t);
  arm(t, remaining);
}

void installTimerClass() {
  ClassRecord* c = findBuiltInClass("Timer");
  c->initializer = reinterpret_cast<CodeAddress>(&initTimer);
  c->finalizer = reinterpret_cast<CodeAddress>(&finalizeTimer);
  addBuiltInProperty(c, "Mode", "Integer", 0, reinterpret_cast<CodeAddress>(&timerModeGetter),
                     reinterpret_cast<CodeAddress>(&timerModeSetter), 0);
  addBuiltInProperty(c, "Period", "Integer", 0, reinterpret_cast<CodeAddress>(&timerPeriodGetter),
                     reinterpret_cast<CodeAddress>(&timerPeriodSetter), 0);
}

}  // namespace quil
