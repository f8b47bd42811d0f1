/* Push buttons, radio buttons, static text, a group box and the shapes from
 * a packed application. The window traces its screen origin and the radios'
 * values when it opens; every Action traces the control's name (and, for a
 * radio, the values of all four radios). The Close button's Action closes
 * the window; after the run loop the application traces the objects, GDI
 * objects and windows left over. */
#include "app_support.h"

int __stdcall app_ClientToScreen(void* hwnd, Point* p)
    QUIL_LIBRARY_ROUTINE("user32.dll", "ClientToScreen");

extern const void* const QuilAppDescription[];
extern const unsigned char ButtonsDescription[];
extern const unsigned char WarmUpDescription[];

static Object* buttonsWindow;
static int warmedUp; /* the warm-up window traces nothing */

static int radioValue(Object* window, const char* name) {
  String* key = text(name);
  Object* radio = RuntimeControlFetch(window, key);
  int value = radio ? radioValueGetter(radio) : -1;
  QUILUnlockString(key);
  return value;
}

static void traceRadios(Object* window) {
  trace("radios %d %d %d %d", radioValue(window, "In1"), radioValue(window, "In2"),
        radioValue(window, "Out1"), radioValue(window, "Out2"));
}

void buttonsOpen(Object* w) {
  Point origin = {0, 0};
  if (!warmedUp) return;
  app_ClientToScreen((void*)getterWinHWND(w), &origin);
  trace("origin %d %d", (int)origin.x, (int)origin.y);
  traceRadios(w);
}

void buttonAction(Object* button) {
  const char* name = nameOf(button);
  trace("action %s", name);
  if (app_lstrcmp(name, "Close") == 0) {
    Object* window = controlWindowGetter(button);
    RuntimeCloseWindow(window);
    RuntimeUnlockObject(window);
  }
}

void radioAction(Object* radio) {
  Object* window = controlWindowGetter(radio);
  trace("action %s", nameOf(radio));
  traceRadios(window);
  RuntimeUnlockObject(window);
}

void QuilMain(void) {
  Counts before;
  Object* window;
  RuntimeInit(QuilAppDescription);
  window = RuntimeCreateWindow(WarmUpDescription, 0);
  pumpMessages();
  RuntimeCloseWindow(window);
  RuntimeUnlockObject(window);
  pumpMessages();
  warmedUp = 1;
  takeCounts(&before);
  window = RuntimeCreateWindow(ButtonsDescription, &buttonsWindow);
  RuntimeUnlockObject(window);
  RuntimeRun();
  traceLeftOver(&before);
}
