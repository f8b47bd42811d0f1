/* The application of the end-to-end paint test. The window's Paint handler
 * fills a block at (10, 10); the canvas's fills one at (5, 5) of its own
 * coordinates and writes its text in Arial. Key "p" writes pixels through
 * the canvas's kept Graphics outside any Paint (at canvas (40, 40)) and
 * traces what the pixel getter reads back; "w" draws through the window's
 * kept Graphics; "s" scrolls the canvas; "q" closes the window. After the
 * run loop it traces the objects and GDI objects left over. LEAK keeps a
 * pen on purpose, to show that the count catches it. */
#include "app_support.h"

int __stdcall app_ClientToScreen(void* hwnd, Point* p)
    QUIL_LIBRARY_ROUTINE("user32.dll", "ClientToScreen");
#if defined(LEAK)
void* __stdcall app_CreatePen(int style, int width, unsigned color)
    QUIL_LIBRARY_ROUTINE("gdi32.dll", "CreatePen");
#endif

extern const void* const QuilAppDescription[];
extern const unsigned char MainDescription[];
extern const unsigned char WarmUpDescription[];

static Object* mainWindow;

static Object* pad(Object* window) {
  String* key = text("Pad");
  Object* c = RuntimeControlFetch(window, key);
  QUILUnlockString(key);
  return c;
}

void paintWindowOpen(Object* w) {
  Point origin = {0, 0};
  app_ClientToScreen((void*)getterWinHWND(w), &origin);
  if (w == mainWindow) trace("origin %d %d", (int)origin.x, (int)origin.y);
}

void paintWindowPaint(Object* w, Object* g) {
  (void)w;
  graphicsForeColorSetter(g, 0, 0xCC3366);
  RuntimeGraphicsFillRect(g, 10, 10, 40, 30);
  trace("window paint %d %d", graphicsWidthGetter(g), graphicsHeightGetter(g));
}

void padPaint(Object* c, Object* g) {
  String* s;
  (void)c;
  graphicsForeColorSetter(g, 0, 0x33CC66);
  RuntimeGraphicsFillRect(g, 5, 5, 20, 15);
  s = text("Arial");
  graphicsTextFontSetter(g, 0, s);
  QUILUnlockString(s);
  s = text("Hi");
  graphicsForeColorSetter(g, 0, 0x000000);
  RuntimeGraphicsDrawString(g, s, 30, 50, 0);
  QUILUnlockString(s);
}

/* Pixels through the canvas's kept Graphics, outside any Paint; returns
 * what the getter reads back. */
static int writePixels(Object* w) {
  Object* g = canvasGraphicsGetter(pad(w));
  int x, y, read;
  for (y = 40; y < 43; ++y)
    for (x = 40; x < 43; ++x) graphicsPixelSetter(g, x, y, 0x3366FF);
  read = graphicsPixelGetter(g, 41, 41);
  RuntimeUnlockObject(g); /* the canvas keeps it */
  return read;
}

/* The window's own kept Graphics, outside any Paint. */
static void drawThroughWindowGraphics(Object* w) {
  Object* g = windowGraphicsGetter(w);
  graphicsForeColorSetter(g, 0, 0x993300);
  RuntimeGraphicsFillRect(g, 200, 150, 10, 10);
  RuntimeUnlockObject(g);
}

/* The whole canvas scrolled right by 10: its content moves, and the strip
 * uncovered on the left is painted again. */
static void scrollPad(Object* w) { canvasScroll(pad(w), 10, 0, 0, 0, -10000, -10000, 0); }

int paintWindowKeyDown(Object* w, String* key) {
  const char* k = StringGetCString(key);
  if (k[0] == 'p') trace("pixel %d", writePixels(w));
  if (k[0] == 'w') {
    drawThroughWindowGraphics(w);
    trace("window drawn");
  }
  if (k[0] == 's') {
    scrollPad(w);
    trace("scrolled");
  }
  if (k[0] == 'q') RuntimeCloseWindow(w);
  return 1;
}

void QuilMain(void) {
  int objects, gdi;
  Object* window;
  RuntimeInit(QuilAppDescription);
  /* The warm-up goes through what the test does. */
  window = RuntimeCreateWindow(WarmUpDescription, 0);
  pumpMessages();
  writePixels(window);
  drawThroughWindowGraphics(window);
  scrollPad(window);
  pumpMessages();
  RuntimeCloseWindow(window);
  RuntimeUnlockObject(window);
  pumpMessages();
  objects = RuntimeDebugObjectCount(0);
  gdi = gdiObjects();
  window = RuntimeCreateWindow(MainDescription, &mainWindow);
  RuntimeUnlockObject(window);
#if defined(LEAK)
  app_CreatePen(0, 1, 0);
#endif
  RuntimeRun();
  trace("left over: objects %d gdi %d", RuntimeDebugObjectCount(0) - objects, gdiObjects() - gdi);
}
