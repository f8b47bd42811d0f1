/* The application of the end-to-end tab panel and pop-up menu test. Each
 * of its windows traces its screen origin and where the second tab lies;
 * then the test clicks, chooses and types with xdotool, and the handlers
 * trace what they see. An Action of the outside box while the second page
 * shows sets the panel's Value back to the first tab by code (which raises
 * no Change), traces which page's controls are visible, and closes the
 * window. */
#include "app_support.h"

typedef struct {
  long left, top, right, bottom;
} Box;

int __stdcall app_SendMessageA(void* hwnd, unsigned message, unsigned wParam, void* lParam)
    QUIL_LIBRARY_ROUTINE("user32.dll", "SendMessageA");
int __stdcall app_IsWindowVisible(void* hwnd) QUIL_LIBRARY_ROUTINE("user32.dll", "IsWindowVisible");
int __stdcall app_ClientToScreen(void* hwnd, Point* p)
    QUIL_LIBRARY_ROUTINE("user32.dll", "ClientToScreen");

extern const void* const QuilAppDescription[];
extern const unsigned char TabsDescription[];
extern const unsigned char KeeperDescription[];

static Object* tabsWindow;
static Object* keeper;
static Rounds rounds = {TabsDescription, &tabsWindow, &keeper, 0, 0, {0, 0, 0}, {0, 0, 0}};

static Object* control(const char* name) { return controlNamed(tabsWindow, name); }

static int visible(const char* name) {
  return app_IsWindowVisible((void*)controlMacControlHandleGetter(control(name))) ? 1 : 0;
}

void tabsOpen(Object* w) {
  Box tab;
  Point origin = {0, 0};
  /* TCM_GETITEMRECT, in the tab control's client coordinates. */
  app_SendMessageA((void*)controlMacControlHandleGetter(control("Pages")), 0x130A, 1, &tab);
  app_ClientToScreen((void*)getterWinHWND(w), &origin);
  trace("origin %d %d", (int)origin.x, (int)origin.y);
  trace("second tab %d %d", 10 + (int)(tab.left + tab.right) / 2,
        10 + (int)(tab.top + tab.bottom) / 2);
}

void pagesChange(Object* panel) { trace("Change Pages %d", tabPanelValueGetter(panel)); }

void colourChange(Object* popup) {
  String* s = popupTextGetter(popup);
  trace("Change Colour %d %s", RuntimePopupSelectionGetter(popup), StringGetCString(s));
  QUILUnlockString(s);
}

void swatchPaint(Object* canvas, Object* g) {
  (void)canvas;
  graphicsForeColorSetter(g, 0, 0x33CC66);
  RuntimeGraphicsFillRect(g, 0, 0, 100, 60);
}

void boxAction(Object* box) {
  /* BM_GETCHECK: the check the user sees. */
  trace("Action %s %d", nameOf(box),
        app_SendMessageA((void*)controlMacControlHandleGetter(box), 0xF0, 0, 0));
  if (box != control("Outside") || tabPanelValueGetter(control("Pages")) != 1) return;
  tabPanelValueSetter(control("Pages"), 0, 0);
  trace("Value %d shown Colour %d Loud %d Square %d", tabPanelValueGetter(control("Pages")),
        visible("Colour"), visible("Loud"), visible("Square"));
  RuntimeCloseWindow(tabsWindow);
  ++rounds.closed;
}

/* Two rounds of the same input (see Rounds in app_support.h): the first
 * fills what the system keeps for a process once its controls have been
 * drawn, focused, opened and clicked. */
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
