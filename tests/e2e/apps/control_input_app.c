/* Presses and keys on native controls from a packed application. The main
 * window traces its screen origin; every Action traces the control's name
 * (a check box's with its Value), the canvas traces its MouseDown (which
 * returns True) and MouseUp, the windows' KeyDown trace the key's character
 * code and return the Swallow box's Value, and the menu handlers trace
 * which window took the item. The main window enables both items of the
 * Keys menu, the modal window only Ping. The application plays two rounds
 * on two windows of the same description: the first fills what the system
 * keeps for a process once its windows, menus and controls have been
 * shown and used (see Rounds in app_support.h). */
#include "app_support.h"

int __stdcall app_ClientToScreen(void* hwnd, Point* p)
    QUIL_LIBRARY_ROUTINE("user32.dll", "ClientToScreen");

extern const void* const QuilAppDescription[];
extern const unsigned char InputDescription[];
extern const unsigned char ModalDescription[];
extern const unsigned char KeeperDescription[];

static Object* inputWindow;
static Object* keeper;
static Rounds rounds = {InputDescription, &inputWindow, &keeper, 0, 0, {0, 0, 0}, {0, 0, 0}};

static void enableItem(const char* name) {
  String* key = text(name);
  Object* item = RuntimeMenuReference(key);
  QUILUnlockString(key);
  RuntimeEnableMenu(item, 1);
  RuntimeUnlockObject(item);
}

static int swallowing(void) {
  Object* box = controlNamed(inputWindow, "Swallow");
  return box ? checkBoxValueGetter(box, 0) : 0;
}

void inputOpen(Object* w) {
  Point origin = {0, 0};
  app_ClientToScreen((void*)getterWinHWND(w), &origin);
  trace("origin %d %d", (int)origin.x, (int)origin.y);
}

int inputKeyDown(Object* w, String* key) {
  (void)w;
  trace("key %d", (int)(unsigned char)StringGetCString(key)[0]);
  return swallowing();
}

void inputEnableMenuItems(Object* w) {
  (void)w;
  enableItem("Ping");
  enableItem("Pong");
}

int inputPing(Object* w) {
  (void)w;
  trace("window Ping");
  return 1;
}

int inputPong(Object* w) {
  (void)w;
  trace("window Pong");
  return 1;
}

void modalOpen(Object* w) {
  (void)w;
  trace("modal open");
}

int modalKeyDown(Object* w, String* key) {
  (void)w;
  trace("modal key %d", (int)(unsigned char)StringGetCString(key)[0]);
  return 0;
}

void modalEnableMenuItems(Object* w) {
  (void)w;
  enableItem("Ping");
}

int modalPing(Object* w) {
  (void)w;
  trace("modal Ping");
  return 1;
}

void buttonAction(Object* button) {
  const char* name = nameOf(button);
  Object* window;
  trace("action %s", name);
  if (app_lstrcmp(name, "Modal") == 0) {
    Object* modal = RuntimeCreateWindow(ModalDescription, 0);
    RuntimeShowModal(modal); /* returns once the modal window has closed */
    RuntimeUnlockObject(modal);
    trace("modal returned");
    return;
  }
  if (app_lstrcmp(name, "Close") != 0 && app_lstrcmp(name, "Leave") != 0) return;
  window = controlWindowGetter(button);
  RuntimeCloseWindow(window);
  RuntimeUnlockObject(window);
  if (app_lstrcmp(name, "Close") == 0) ++rounds.closed;
}

void boxAction(Object* box) { trace("action %s %d", nameOf(box), checkBoxValueGetter(box, 0)); }

int lidMouseDown(Object* lid, int x, int y) {
  (void)lid;
  trace("lid down %d %d", x, y);
  return 1;
}

void lidMouseUp(Object* lid, int x, int y) {
  (void)lid;
  trace("lid up %d %d", x, y);
}

void betweenRounds(Object* timer) {
  (void)timer;
  stepRounds(&rounds);
}

void QuilMain(void) {
  RuntimeInit(QuilAppDescription);
  RuntimeUnlockObject(RuntimeCreateWindow(KeeperDescription, &keeper));
  startRounds(&rounds);
  RuntimeRun();
}
