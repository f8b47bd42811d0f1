/* The keyboard, mouse and screens from a packed application. Its window
 * (of a known back colour) traces its screen origin and the screens when it
 * opens; the test then holds Shift and A with xdotool, moves the mouse into
 * the window and holds the button. The window's first MouseDown traces what
 * the keyboard, mouse and screen members see; the test then clicks again
 * holding Alt and the Windows key, and the second MouseDown traces the
 * modifiers recorded at that click (a button message's own flags carry
 * only Control and Shift) and closes the window; after the run loop the
 * application traces the objects, GDI objects and windows left over. */
#include "app_support.h"

int __stdcall app_ClientToScreen(void* hwnd, Point* p)
    QUIL_LIBRARY_ROUTINE("user32.dll", "ClientToScreen");

extern const void* const QuilAppDescription[];
extern const unsigned char InputDescription[];
extern const unsigned char WarmUpDescription[];

static Object* inputWindow;
static Point origin;
static int presses;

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

/* The modifiers recorded at the click, then the keys' state now. */
static void traceModifiers(Object* k) {
  trace("press %d: shift %d async %d control %d async %d option %d async %d command %d async %d",
        presses, modifierKeyGetter(k, 0x200), asyncModifierKeyGetter(k, 0x200),
        modifierKeyGetter(k, 0x1000), asyncModifierKeyGetter(k, 0x1000),
        modifierKeyGetter(k, 0x800), asyncModifierKeyGetter(k, 0x800), modifierKeyGetter(k, 0x100),
        asyncModifierKeyGetter(k, 0x100));
}

int inputMouseDown(Object* w, int x, int y) {
  Object* k = getKeyboardObject();
  (void)x;
  (void)y;
  ++presses;
  if (presses == 1) {
    trace("mouse %d %d down %d", getMouseX() - (int)origin.x, getMouseY() - (int)origin.y,
          getMouseDown());
    trace("A %d direct A %d space %d absurd %d %d", keyboardAsyncKeyDown(k, 0),
          keyboardAsyncKeyDown(k, 66 * 65536), keyboardAsyncKeyDown(k, 49),
          keyboardAsyncKeyDown(k, -5), keyboardAsyncKeyDown(k, 300 * 65536));
    traceModifiers(k);
    trace("pixel %x", systemPixel((int)origin.x + 5, (int)origin.y + 5));
  } else {
    traceModifiers(k);
    RuntimeCloseWindow(w);
  }
  RuntimeUnlockObject(k);
  return 0;
}

void QuilMain(void) {
  Counts before;
  Object* window;
  RuntimeInit(QuilAppDescription);
  /* The screen list lives for the run: made before the counts. */
  getScreenCount();
  window = RuntimeCreateWindow(WarmUpDescription, 0);
  pumpMessages();
  RuntimeCloseWindow(window);
  RuntimeUnlockObject(window);
  pumpMessages();
  takeCounts(&before);
  window = RuntimeCreateWindow(InputDescription, &inputWindow);
  RuntimeUnlockObject(window);
  RuntimeRun();
  traceLeftOver(&before);
}
