/* What the end-to-end test applications share: the trace lines the driver
 * reads, the counts of live objects, GDI objects and windows that show a
 * leak, and a short message pump for warm-up runs. The system routines are
 * reached through library links, as a compiled application declares them.
 * Everything is static and marked unused: each application takes what it
 * needs from one header. */
#ifndef TEST_APPS_APP_SUPPORT_H
#define TEST_APPS_APP_SUPPORT_H

#include <stdarg.h>

#include "quil.h"

#define APP_SUPPORT_UNUSED __attribute__((unused))

typedef struct {
  long x, y;
} Point;

typedef struct {
  void* hwnd;
  unsigned message, wParam, lParam, time;
  Point pt;
} Message;

int __stdcall app_wvsprintf(char* out, const char* format, va_list args)
    QUIL_LIBRARY_ROUTINE("user32.dll", "wvsprintfA");
int __stdcall app_lstrlen(const char* text) QUIL_LIBRARY_ROUTINE("kernel32.dll", "lstrlenA");
int __stdcall app_lstrcmp(const char* a, const char* b)
    QUIL_LIBRARY_ROUTINE("kernel32.dll", "lstrcmpA");
void* __stdcall app_GetDesktopWindow(void) QUIL_LIBRARY_ROUTINE("user32.dll", "GetDesktopWindow");
void* __stdcall app_GetWindow(void* hwnd, unsigned relation)
    QUIL_LIBRARY_ROUTINE("user32.dll", "GetWindow");
unsigned __stdcall app_GetWindowThreadProcessId(void* hwnd, unsigned* pid)
    QUIL_LIBRARY_ROUTINE("user32.dll", "GetWindowThreadProcessId");
unsigned __stdcall app_GetCurrentProcessId(void)
    QUIL_LIBRARY_ROUTINE("kernel32.dll", "GetCurrentProcessId");
int __stdcall app_PeekMessageA(Message* m, void* hwnd, unsigned first, unsigned last,
                               unsigned remove) QUIL_LIBRARY_ROUTINE("user32.dll", "PeekMessageA");
long __stdcall app_DispatchMessageA(const Message* m)
    QUIL_LIBRARY_ROUTINE("user32.dll", "DispatchMessageA");
void __stdcall app_Sleep(unsigned ms) QUIL_LIBRARY_ROUTINE("kernel32.dll", "Sleep");

/* One line into trace.log, formatted as wsprintf does. */
static APP_SUPPORT_UNUSED void trace(const char* format, ...) {
  char line[512];
  va_list args;
  String* s;
  va_start(args, format);
  s = QUILBuildString(line, app_wvsprintf(line, format, args));
  va_end(args);
  lineTrace(s);
  QUILUnlockString(s);
}

/* A new string of the C text; the caller unlocks it. */
static APP_SUPPORT_UNUSED String* text(const char* s) { return QUILBuildString(s, app_lstrlen(s)); }

/* A control's or menu item's Name (its first field, read as the property
 * getter does), copied so the string can be released at once. */
static APP_SUPPORT_UNUSED const char* nameOf(Object* object) {
  static char copy[64];
  String* name = stringGetter(object, 24);
  const char* chars = StringGetCString(name);
  int i = 0;
  for (; chars[i] && i < 63; ++i) copy[i] = chars[i];
  copy[i] = 0;
  QUILUnlockString(name);
  return copy;
}

/* GDI objects of this process: the used entries of the GDI handle table
 * the process environment block points at (GetGuiResources answers 0 under
 * Wine). */
static APP_SUPPORT_UNUSED int gdiObjects(void) {
  unsigned char* peb;
  unsigned char* table;
  int i, n = 0;
  __asm__("movl %%fs:0x30, %0" : "=r"(peb));
  table = *(unsigned char**)(peb + 0x94);
  for (i = 0; i < 65536; ++i)
    if (table[i * 24 + 14]) ++n;
  return n;
}

static int windowsFrom(void* first) {
  int n = 0;
  void* h;
  for (h = first; h; h = app_GetWindow(h, 2 /* GW_HWNDNEXT */)) {
    unsigned pid = 0;
    app_GetWindowThreadProcessId(h, &pid);
    if (pid != app_GetCurrentProcessId()) continue;
    n += 1 + windowsFrom(app_GetWindow(h, 5 /* GW_CHILD */));
  }
  return n;
}

/* Windows of this process, top-level and child, found from the desktop. */
static APP_SUPPORT_UNUSED int processWindows(void) {
  return windowsFrom(app_GetWindow(app_GetDesktopWindow(), 5 /* GW_CHILD */));
}

/* Lets a window show and paint: the messages of a fraction of a second. */
static APP_SUPPORT_UNUSED void pumpMessages(void) {
  Message m;
  int i;
  for (i = 0; i < 20; ++i) {
    while (app_PeekMessageA(&m, 0, 0, 0, 1 /* PM_REMOVE */)) app_DispatchMessageA(&m);
    app_Sleep(10);
  }
}

/* What a test run must give back: taken after the warm-up, compared at the
 * end. Filled through a pointer: a structure returned by value makes the
 * compiler realign the caller's stack before its frame, and the packer
 * wants every routine to start with its frame. */
typedef struct {
  int objects, gdi, windows;
} Counts;

static APP_SUPPORT_UNUSED void takeCounts(Counts* c) {
  c->objects = RuntimeDebugObjectCount(0);
  c->gdi = gdiObjects();
  c->windows = processWindows();
}

static APP_SUPPORT_UNUSED void traceLeftOver(const Counts* before) {
  Counts now;
  takeCounts(&now);
  trace("left over: objects %d gdi %d windows %d", now.objects - before->objects,
        now.gdi - before->gdi, now.windows - before->windows);
}

/* A control of a window by its name, borrowed from the window. */
static APP_SUPPORT_UNUSED Object* controlNamed(Object* window, const char* name) {
  String* key = text(name);
  Object* c = RuntimeControlFetch(window, key);
  QUILUnlockString(key);
  return c;
}

/* Two rounds of the same input on two windows of one description, both
 * under the run loop: the first fills what the system keeps for a process
 * once its windows have been shown and used, the counts are taken between
 * the rounds and compared after the second. A hidden keeper window keeps
 * the loop going; its timer calls stepRounds on every tick, which moves on
 * once the round's window has been gone for a few ticks (the system gives
 * some of its objects back a little after a close). The application
 * counts `closed` as its windows close. */
typedef struct {
  const unsigned char* description;
  Object** window; /* the variable the round's window lives in */
  Object** keeper;
  int closed;      /* windows closed so far */
  int quietTicks;
  Counts start, before;
} Rounds;

/* Takes the starting counts and opens the first round's window. */
static APP_SUPPORT_UNUSED void startRounds(Rounds* r) {
  takeCounts(&r->start);
  RuntimeUnlockObject(RuntimeCreateWindow(r->description, r->window));
}

static APP_SUPPORT_UNUSED void stepRounds(Rounds* r) {
  if (*r->window || r->closed == 0) {
    r->quietTicks = 0;
    return;
  }
  if (++r->quietTicks < 4) return;
  r->quietTicks = 0;
  if (r->closed == 1) {
    takeCounts(&r->before);
    trace("first round left over: objects %d windows %d", r->before.objects - r->start.objects,
          r->before.windows - r->start.windows);
    trace("second round");
    RuntimeUnlockObject(RuntimeCreateWindow(r->description, r->window));
    return;
  }
  traceLeftOver(&r->before);
  RuntimeCloseWindow(*r->keeper);
}

#endif
