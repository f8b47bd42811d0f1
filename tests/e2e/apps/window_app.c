/* The application of the end-to-end window tests: its window comes from
 * window_app.qui; every event handler traces what it received into
 * trace.log. Keys drive it: "r" widens the window by 100 pixels, "q" asks
 * it to close (the first request is refused by CancelClose). After the run
 * loop it traces how many objects, GDI objects and windows were left over
 * compared with before the window was made; "m" opens a modal window, which
 * any key closes. LEAK leaks one brush and one
 * window on purpose, to show that the counts catch it. */
#include "app_support.h"

int __stdcall app_ClientToScreen(void* hwnd, Point* p)
    QUIL_LIBRARY_ROUTINE("user32.dll", "ClientToScreen");
int __stdcall app_PostMessageA(void* hwnd, unsigned message, unsigned wParam, unsigned lParam)
    QUIL_LIBRARY_ROUTINE("user32.dll", "PostMessageA");
#if defined(LEAK)
void* __stdcall app_CreateSolidBrush(unsigned color)
    QUIL_LIBRARY_ROUTINE("gdi32.dll", "CreateSolidBrush");
void* __stdcall app_CreateWindowExA(unsigned ex, const char* cls, const char* title, unsigned style,
                                    int x, int y, int w, int h, void* parent, void* menu,
                                    void* instance, void* param)
    QUIL_LIBRARY_ROUTINE("user32.dll", "CreateWindowExA");
#endif

extern const void* const QuilAppDescription[];
extern const unsigned char MainDescription[];
extern const unsigned char WarmUpDescription[];
extern const unsigned char ModalDescription[];
extern const unsigned char ModalWarmUpDescription[];

static Object* mainWindow; /* the window's variable */
static int lastDragX = -1, lastDragY = -1;
static int cancelRequests;

static void traceBounds(Object* window, const char* name) {
  String* key = QUILBuildString(name, app_lstrlen(name));
  Object* c = RuntimeControlFetch(window, key);
  QUILUnlockString(key);
  trace("%s %d %d %d %d", name, ctlPosGetter(c, 0), ctlPosGetter(c, 1), ctlPosGetter(c, 2),
        ctlPosGetter(c, 3));
}

void mainOpen(Object* w) {
  Point origin = {0, 0};
  app_ClientToScreen((void*)getterWinHWND(w), &origin);
  trace("Open window");
  trace("origin %d %d", (int)origin.x, (int)origin.y);
#if defined(LEAK)
  app_CreateSolidBrush(0x123456);
  app_CreateWindowExA(0, "STATIC", "leak", 0, 0, 0, 10, 10, 0, 0, 0, 0);
#endif
}
void mainClose(Object* w) {
  (void)w;
  trace("Close window");
}
int mainCancelClose(Object* w) {
  (void)w;
  if (cancelRequests++ == 0) {
    trace("CancelClose refuses");
    return 1;
  }
  trace("CancelClose agrees");
  return 0;
}
int mainKeyDown(Object* w, String* key) {
  const char* k = StringGetCString(key);
  trace("key %s", k);
  if (k[0] == 'q') RuntimeCloseWindow(w);
  if (k[0] == 'r') windowPosSetter(w, 2, windowPosGetter(w, 2) + 100);
  if (k[0] == 'm') {
    Object* modal = RuntimeCreateWindow(ModalDescription, 0);
    RuntimeShowModal(modal); /* returns once the modal window has closed */
    RuntimeUnlockObject(modal);
    trace("modal returned");
  }
  return 1;
}

void modalOpen(Object* w) {
  Point origin = {0, 0};
  app_ClientToScreen((void*)getterWinHWND(w), &origin);
  trace("modal origin %d %d", (int)origin.x, (int)origin.y);
}
int modalKeyDown(Object* w, String* key) {
  trace("modal key %s", StringGetCString(key));
  RuntimeCloseWindow(w);
  return 1;
}
int mainMouseDown(Object* w, int x, int y) {
  (void)w;
  trace("window down %d %d", x, y);
  lastDragX = lastDragY = -1;
  return 1;
}
void mainMouseDrag(Object* w, int x, int y) {
  (void)w;
  if (x == lastDragX && y == lastDragY) return; /* the poll repeats still positions */
  lastDragX = x;
  lastDragY = y;
  trace("window drag %d %d", x, y);
}
void mainMouseUp(Object* w, int x, int y) {
  (void)w;
  trace("window up %d %d", x, y);
}
void mainMouseEnter(Object* w) {
  (void)w;
  trace("window enter");
}
void mainMouseExit(Object* w) {
  (void)w;
  trace("window exit");
}
void mainResized(Object* w) {
  trace("resized to %d", windowPosGetter(w, 2));
  traceBounds(w, "Stretch");
  traceBounds(w, "Mover");
  traceBounds(w, "Stay");
}

void padOpen(Object* c) { trace("Open %s", nameOf(c)); }
void padClose(Object* c) { trace("Close %s", nameOf(c)); }
int padMouseDown(Object* c, int x, int y) {
  /* Front takes the press (then gets drag and up); Back declines it. */
  const char* name = nameOf(c);
  trace("%s down %d %d", name, x, y);
  lastDragX = lastDragY = -1;
  return app_lstrcmp(name, "Front") == 0;
}
void padMouseDrag(Object* c, int x, int y) {
  if (x == lastDragX && y == lastDragY) return;
  lastDragX = x;
  lastDragY = y;
  trace("%s drag %d %d", nameOf(c), x, y);
}
void padMouseUp(Object* c, int x, int y) { trace("%s up %d %d", nameOf(c), x, y); }

void QuilMain(void) {
  int objects, gdi, windows;
  Object* window;
  RuntimeInit(QuilAppDescription);
  /* The warm-up goes through what the test does: a window like the main
   * one, a modal window over it (closed by the WM_CLOSE posted to it). */
  window = RuntimeCreateWindow(WarmUpDescription, 0);
  pumpMessages();
  {
    Object* modal = RuntimeCreateWindow(ModalWarmUpDescription, 0);
    app_PostMessageA((void*)getterWinHWND(modal), 0x0010 /* WM_CLOSE */, 0, 0);
    RuntimeShowModal(modal);
    RuntimeUnlockObject(modal);
  }
  pumpMessages();
  RuntimeCloseWindow(window);
  RuntimeUnlockObject(window);
  pumpMessages();
  objects = RuntimeDebugObjectCount(0);
  gdi = gdiObjects();
  windows = processWindows();
  window = RuntimeCreateWindow(MainDescription, &mainWindow);
  trace("created %d", window == mainWindow);
  RuntimeUnlockObject(window);
  RuntimeRun();
  trace("left over: objects %d gdi %d windows %d variable %d", RuntimeDebugObjectCount(0) - objects,
        gdiObjects() - gdi, processWindows() - windows, mainWindow != 0);
}
