/* The keyboard, mouse and screens from a packed application. Its window
 * (of a known back colour) traces its screen origin and the screens when it
 * opens; the test then holds Shift and A with xdotool, moves the mouse into
 * the window and holds the button. The window's MouseDown traces what the
 * keyboard, mouse and screen members see, then closes the window; after
 * the run loop the application traces the objects, GDI objects and windows
 * left over. */
#include <stdarg.h>

#include "quil.h"

typedef struct {
  long x, y;
} Point;

int __stdcall app_wvsprintf(char* out, const char* format, va_list args)
    QUIL_LIBRARY_ROUTINE("user32.dll", "wvsprintfA");
int __stdcall app_ClientToScreen(void* hwnd, Point* p)
    QUIL_LIBRARY_ROUTINE("user32.dll", "ClientToScreen");
void* __stdcall app_GetDesktopWindow(void) QUIL_LIBRARY_ROUTINE("user32.dll", "GetDesktopWindow");
void* __stdcall app_GetWindow(void* hwnd, unsigned relation)
    QUIL_LIBRARY_ROUTINE("user32.dll", "GetWindow");
unsigned __stdcall app_GetWindowThreadProcessId(void* hwnd, unsigned* pid)
    QUIL_LIBRARY_ROUTINE("user32.dll", "GetWindowThreadProcessId");
typedef struct {
  void* hwnd;
  unsigned message, wParam, lParam, time;
  Point pt;
} Message;
int __stdcall app_PeekMessageA(Message* m, void* hwnd, unsigned first, unsigned last,
                               unsigned remove) QUIL_LIBRARY_ROUTINE("user32.dll", "PeekMessageA");
long __stdcall app_DispatchMessageA(const Message* m)
    QUIL_LIBRARY_ROUTINE("user32.dll", "DispatchMessageA");
void __stdcall app_Sleep(unsigned ms) QUIL_LIBRARY_ROUTINE("kernel32.dll", "Sleep");
unsigned __stdcall app_GetCurrentProcessId(void)
    QUIL_LIBRARY_ROUTINE("kernel32.dll", "GetCurrentProcessId");

extern const void* const QuilAppDescription[];
extern const unsigned char InputDescription[];
extern const unsigned char WarmUpDescription[];

static Object* inputWindow;
static Point origin;

static void trace(const char* format, ...) {
  char text[256];
  va_list args;
  String* s;
  va_start(args, format);
  s = QUILBuildString(text, app_wvsprintf(text, format, args));
  va_end(args);
  lineTrace(s);
  QUILUnlockString(s);
}

static int gdiObjects(void) {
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

static int processWindows(void) { return windowsFrom(app_GetWindow(app_GetDesktopWindow(), 5)); }

/* Screen fields after the 24-byte header: left, top, width, height, depth. */
static void traceScreens(void) {
  int n = getScreenCount(), i;
  Object* missing = getScreen(n);
  trace("screens %d beyond %s", n, missing ? "given" : "nil");
  for (i = 0; i < n; ++i) {
    Object* s = getScreen(i);
    const int* f = (const int*)((const char*)s + 24);
    trace("screen %d %d %d %d %d", f[0], f[1], f[2], f[3], f[4]);
    RuntimeUnlockObject(s);
  }
}

void inputOpen(Object* w) {
  app_ClientToScreen((void*)getterWinHWND(w), &origin);
  trace("origin %d %d", (int)origin.x, (int)origin.y);
  traceScreens();
}

int inputMouseDown(Object* w, int x, int y) {
  Object* k = getKeyboardObject();
  (void)x;
  (void)y;
  trace("mouse %d %d down %d", getMouseX() - (int)origin.x, getMouseY() - (int)origin.y,
        getMouseDown());
  trace("A %d direct A %d space %d absurd %d %d", keyboardAsyncKeyDown(k, 0),
        keyboardAsyncKeyDown(k, 66 * 65536), keyboardAsyncKeyDown(k, 49),
        keyboardAsyncKeyDown(k, -5), keyboardAsyncKeyDown(k, 300 * 65536));
  trace("shift %d async %d control %d async %d", modifierKeyGetter(k, 0x200),
        asyncModifierKeyGetter(k, 0x200), modifierKeyGetter(k, 0x1000),
        asyncModifierKeyGetter(k, 0x1000));
  trace("pixel %x", systemPixel((int)origin.x + 5, (int)origin.y + 5));
  RuntimeUnlockObject(k);
  RuntimeCloseWindow(w);
  return 0;
}

static void pumpMessages(void) {
  Message m;
  int i;
  for (i = 0; i < 20; ++i) {
    while (app_PeekMessageA(&m, 0, 0, 0, 1 /* PM_REMOVE */)) app_DispatchMessageA(&m);
    app_Sleep(10);
  }
}

void QuilMain(void) {
  int objects, gdi, windows;
  Object* window;
  RuntimeInit(QuilAppDescription);
  /* The screen list lives for the run: made before the counts. */
  getScreenCount();
  window = RuntimeCreateWindow(WarmUpDescription, 0);
  pumpMessages();
  RuntimeCloseWindow(window);
  RuntimeUnlockObject(window);
  pumpMessages();
  objects = RuntimeDebugObjectCount(0);
  gdi = gdiObjects();
  windows = processWindows();
  window = RuntimeCreateWindow(InputDescription, &inputWindow);
  RuntimeUnlockObject(window);
  RuntimeRun();
  trace("left over: objects %d gdi %d windows %d", RuntimeDebugObjectCount(0) - objects,
        gdiObjects() - gdi, processWindows() - windows);
}
