/* Control values and timers from a packed application. The window traces
 * its screen origin, where the scroll bar's and the slider's thumbs lie,
 * and the progress bar's Value and Maximum; the scroll bar and the slider
 * trace every ValueChanged with their Value. Then the timers play two
 * phases of a second each, timed by the 1 ms clock: first the 10, 16 and
 * 50 ms timers run side by side and their Action counts are traced; then
 * the 10 ms timer runs alone while a single timer blocks the loop for
 * 300 ms, and its count and its largest burst of Actions in one
 * millisecond (the catch-up) are traced. The Close button ends the run;
 * the objects, GDI objects and windows left over are traced. */
#include "app_support.h"

typedef struct {
  long left, top, right, bottom;
} Box;

typedef struct {
  unsigned size;
  Box bar;
  int lineButton, thumbTop, thumbBottom, reserved;
  unsigned state[6];
} ScrollBarInfo;

int __stdcall app_ClientToScreen(void* hwnd, Point* p)
    QUIL_LIBRARY_ROUTINE("user32.dll", "ClientToScreen");
int __stdcall app_SendMessageA(void* hwnd, unsigned message, unsigned wParam, void* lParam)
    QUIL_LIBRARY_ROUTINE("user32.dll", "SendMessageA");
int __stdcall app_PostMessageA(void* hwnd, unsigned message, unsigned wParam, long lParam)
    QUIL_LIBRARY_ROUTINE("user32.dll", "PostMessageA");
unsigned __stdcall app_timeGetTime(void) QUIL_LIBRARY_ROUTINE("winmm.dll", "timeGetTime");

extern const void* const QuilAppDescription[];
extern const unsigned char ValuesDescription[];
extern const unsigned char WarmUpDescription[];

static Object* valuesWindow;
static int phase;         /* 1: three timers; 2: catching up */
static unsigned started;  /* the phase's start by the 1 ms clock */
static int counts[3];     /* Actions of the 10, 16 and 50 ms timers */
static unsigned lastTick; /* the 10 ms timer's last Action */
static int burst, largestBurst;

static Object* control(const char* name) { return controlNamed(valuesWindow, name); }

static void setMode(const char* name, int mode) { timerModeSetter(control(name), 0, mode); }

static void startPhase(int which) {
  phase = which;
  counts[0] = counts[1] = counts[2] = 0;
  burst = largestBurst = 0;
  lastTick = 0;
  started = app_timeGetTime();
  setMode("Every10", 2);
  if (which == 1) {
    setMode("Every16", 2);
    setMode("Every50", 2);
  } else {
    setMode("Stall", 1);
  }
  setMode("Stopper", 1);
}

void valuesOpen(Object* w) {
  Point origin = {0, 0};
  Box thumb;
  ScrollBarInfo info;
  Object* meter;
  valuesWindow = w;
  app_ClientToScreen((void*)getterWinHWND(w), &origin);
  trace("origin %d %d", (int)origin.x, (int)origin.y);
  info.size = sizeof info; /* SBM_GETSCROLLBARINFO: the thumb along the bar */
  app_SendMessageA((void*)controlMacControlHandleGetter(control("Scroller")), 0xEB, 0, &info);
  trace("bar thumb %d %d", 10 + (info.thumbTop + info.thumbBottom) / 2, 20);
  /* TBM_GETTHUMBRECT, in the slider's client coordinates. */
  app_SendMessageA((void*)controlMacControlHandleGetter(control("Dial")), 0x419, 0, &thumb);
  trace("knob thumb %d %d", 10 + (int)(thumb.left + thumb.right) / 2,
        40 + (int)(thumb.top + thumb.bottom) / 2);
  meter = control("Meter");
  trace("meter %d of %d", progressValueGetter(meter, 0), progressMaximumGetter(meter, 0));
  startPhase(1);
}

void barValueChanged(Object* bar) { trace("bar %d", scrollerPropGetter(bar, 1)); }
void knobValueChanged(Object* knob) { trace("knob %d", scrollerPropGetter(knob, 1)); }

void counterAction(Object* timer) {
  const int period = timerPeriodGetter(timer, 0);
  if (period == 10) {
    const unsigned now = app_timeGetTime();
    ++counts[0];
    burst = now == lastTick ? burst + 1 : 1;
    if (burst > largestBurst) largestBurst = burst;
    lastTick = now;
  } else {
    ++counts[period == 16 ? 1 : 2];
  }
}

/* Blocks the loop: the 10 ms timer falls 300 ms behind. */
void blockerAction(Object* timer) {
  (void)timer;
  app_Sleep(300);
}

/* The end of a phase. */
void phaseAction(Object* timer) {
  const unsigned elapsed = app_timeGetTime() - started;
  (void)timer;
  setMode("Every10", 0);
  setMode("Every16", 0);
  setMode("Every50", 0);
  if (phase == 1) {
    trace("timers over %u ms: 10 ms %d, 16 ms %d, 50 ms %d", elapsed, counts[0], counts[1],
          counts[2]);
    startPhase(2);
    return;
  }
  trace("catching up over %u ms: 10 ms %d, largest burst %d", elapsed, counts[0], largestBurst);
  trace("timers done");
}

void closerAction(Object* button) {
  Object* window = controlWindowGetter(button);
  RuntimeCloseWindow(window);
  RuntimeUnlockObject(window);
}

/* The warm-up window's scroll bar clicked in its page area: the first
 * click of a process makes what the system then keeps for scroll bars. */
static void clickScrollBar(Object* window) {
  void* bar = (void*)controlMacControlHandleGetter(controlNamed(window, "Scroller"));
  app_PostMessageA(bar, 0x0201 /* WM_LBUTTONDOWN */, 1 /* MK_LBUTTON */, 10 << 16 | 270);
  app_PostMessageA(bar, 0x0202 /* WM_LBUTTONUP */, 0, 10 << 16 | 270);
}

void QuilMain(void) {
  Counts before;
  Object* window;
  RuntimeInit(QuilAppDescription);
  window = RuntimeCreateWindow(WarmUpDescription, 0);
  pumpMessages();
  clickScrollBar(window);
  pumpMessages();
  RuntimeCloseWindow(window);
  RuntimeUnlockObject(window);
  pumpMessages();
  takeCounts(&before);
  window = RuntimeCreateWindow(ValuesDescription, &valuesWindow);
  RuntimeUnlockObject(window);
  RuntimeRun();
  traceLeftOver(&before);
}
