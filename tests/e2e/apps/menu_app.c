/* The application of the end-to-end menu tests (its classes, menu bar and
 * windows come from menu_app.qui). Every handler traces what it received
 * into trace.log, so the test can read the road each chosen item took. Keys
 * typed into the main window drive it:
 *   e  lets the enabling pass enable Grey from now on
 *   c  clones Recent (a new member of its array); k closes the clone;
 *   i  traces how many native items the Edit menu has
 *   v  toggles the main window's MenuBarVisible
 *   m  opens the contextual menu at the cursor
 *   w  opens the second window; x closes the main window
 * After the run loop it traces what was left over against the counts taken
 * before the windows were made. LEAK keeps a cloned item and the contextual
 * menu alive on purpose, to show that the counts catch it. */
#include "app_support.h"

typedef struct {
  long left, top, right, bottom;
} Rect;
int __stdcall app_lstrcmpi(const char* a, const char* b)
    QUIL_LIBRARY_ROUTINE("kernel32.dll", "lstrcmpiA");
int __stdcall app_ClientToScreen(void* hwnd, Point* p)
    QUIL_LIBRARY_ROUTINE("user32.dll", "ClientToScreen");
void* __stdcall app_GetMenu(void* hwnd) QUIL_LIBRARY_ROUTINE("user32.dll", "GetMenu");
void* __stdcall app_GetSubMenu(void* menu, int position)
    QUIL_LIBRARY_ROUTINE("user32.dll", "GetSubMenu");
int __stdcall app_GetMenuItemCount(void* menu)
    QUIL_LIBRARY_ROUTINE("user32.dll", "GetMenuItemCount");
int __stdcall app_GetMenuItemRect(void* hwnd, void* menu, unsigned item, Rect* r)
    QUIL_LIBRARY_ROUTINE("user32.dll", "GetMenuItemRect");
unsigned __stdcall app_GetMenuState(void* menu, unsigned item, unsigned flags)
    QUIL_LIBRARY_ROUTINE("user32.dll", "GetMenuState");
int __stdcall app_GetMenuStringA(void* menu, unsigned item, char* text, int max, unsigned flags)
    QUIL_LIBRARY_ROUTINE("user32.dll", "GetMenuStringA");
int __stdcall app_IsMenu(void* menu) QUIL_LIBRARY_ROUTINE("user32.dll", "IsMenu");
void* __stdcall app_SetFocus(void* hwnd) QUIL_LIBRARY_ROUTINE("user32.dll", "SetFocus");
int __stdcall app_TrackPopupMenu(void* menu, unsigned flags, int x, int y, int reserved,
                                 void* owner, const void* rect)
    QUIL_LIBRARY_ROUTINE("user32.dll", "TrackPopupMenu");
int __stdcall app_PostMessageA(void* hwnd, unsigned message, unsigned wParam, unsigned lParam)
    QUIL_LIBRARY_ROUTINE("user32.dll", "PostMessageA");

extern const void* const QuilAppDescription[];
extern const unsigned char MainDescription[];
extern const unsigned char SecondDescription[];

static Object* mainWindow;
static Object* secondWindow;
static Object* clone;
static void* bar; /* the menu bar's native handle, as the main window got it */
static void* mainHwnd;
static int allowGrey;

/* Live objects of the menu item classes. */
static int menuItemObjects(void) {
  int i, n = 0, count = RuntimeDebugObjectCount(0);
  for (i = 0; i < count; ++i) {
    String* cls = RuntimeDebugObjectClass(0, i);
    const char* name = StringGetCString(cls);
    if (app_lstrcmpi(name, "TracedItem") == 0 || app_lstrcmpi(name, "QuitMenuItem") == 0 ||
        app_lstrcmpi(name, "MenuItem") == 0)
      ++n;
    QUILUnlockString(cls);
  }
  return n;
}

static int isNamed(Object* item, const char* name) { return app_lstrcmpi(nameOf(item), name) == 0; }

/* --- the menu items ---------------------------------------------------- */

int itemAction(Object* item) {
  trace("Action %s", nameOf(item));
  if (isNamed(item, "FileNew") && secondWindow && !mainWindow) {
    void* second = (void*)getterWinHWND(secondWindow);
    trace("bar on second %d alive %d", app_GetMenu(second) == bar, app_IsMenu(bar));
  }
  return 1;
}

void itemEnableMenu(Object* item) {
  if (!isNamed(item, "Grey") || allowGrey) RuntimeEnableMenu(item, 1);
}

/* --- the application object ------------------------------------------- */

void appEnableMenuItems(Object* app) {
  (void)app;
  trace("app EnableMenuItems");
}
int appPassOn(Object* app) {
  (void)app;
  trace("app PassOn");
  return 0;
}
int appShared(Object* app) {
  (void)app;
  trace("app Shared");
  return 1;
}
int appAppOnly(Object* app) {
  void* file = app_GetSubMenu(bar, 0);
  (void)app;
  trace("app AppOnly");
  /* The pass that ran as the menu opened left Grey grey in the native menu. */
  trace("Grey grayed %d", (app_GetMenuState(file, 4, 0x400 /* MF_BYPOSITION */) & 1) != 0);
  return 1;
}

static void openContext(void);

/* --- the windows ------------------------------------------------------- */

void mainOpen(Object* w) {
  Point origin = {0, 0};
  Rect file, edit;
  char shown[64];
  Object* hidden;
  String* name;
  mainHwnd = (void*)getterWinHWND(w);
  app_ClientToScreen(mainHwnd, &origin);
  bar = app_GetMenu(mainHwnd);
  app_GetMenuItemRect(mainHwnd, bar, 0, &file);
  app_GetMenuItemRect(mainHwnd, bar, 1, &edit);
  trace("origin %d %d", (int)origin.x, (int)origin.y);
  trace("bar menus %d", app_GetMenuItemCount(bar));
  trace("File at %d %d", (int)(file.left + file.right) / 2, (int)(file.top + file.bottom) / 2);
  app_GetMenuStringA(app_GetSubMenu(bar, 0), 7, shown, sizeof shown, 0x400);
  trace("shown \"%s\"", shown);
  name = text("Hidden");
  hidden = RuntimeMenuReference(name);
  QUILUnlockString(name);
  trace("Hidden reference %d", hidden != 0);
  RuntimeUnlockObject(hidden);
}

int mainMouseDown(Object* w, int x, int y) {
  (void)x;
  (void)y;
  app_SetFocus((void*)getterWinHWND(w));
  return 0;
}

int mainKeyDown(Object* w, String* key) {
  const char k = StringGetCString(key)[0];
  String* name;
  if (k == 'e') {
    allowGrey = 1;
    trace("grey allowed");
  } else if (k == 'c') {
    name = text("Recent");
    clone = RuntimeCloneMenu(name);
    QUILUnlockString(name);
    trace("clone index %d", *(int*)((char*)clone + 40)); /* Index, the fifth field */
  } else if (k == 'k') {
    RuntimeCloseMenuItem(clone);
#if !defined(LEAK)
    RuntimeUnlockObject(clone);
#endif
    clone = 0;
    trace("clone closed");
  } else if (k == 'i') {
    trace("Edit items %d", app_GetMenuItemCount(app_GetSubMenu(bar, 1)));
  } else if (k == 'v') {
    windowMenusVisibleSetter(w, 0, !windowMenusVisibleGetter(w));
    trace("menu attached %d", app_GetMenu((void*)getterWinHWND(w)) == bar);
  } else if (k == 'w') {
    RuntimeUnlockObject(RuntimeCreateWindow(SecondDescription, &secondWindow));
  } else if (k == 'x') {
    RuntimeCloseWindow(w);
  } else if (k == 'm') {
    openContext();
  }
  return 1;
}

int mainShared(Object* w) {
  (void)w;
  trace("window Shared");
  return 1;
}
int mainPassOn(Object* w) {
  (void)w;
  trace("window PassOn");
  return 0;
}
int mainFocusItem(Object* w) {
  (void)w;
  trace("window FocusItem");
  return 1;
}
int mainRecent(Object* w, int index) {
  (void)w;
  trace("window Recent %d", index);
  return 1;
}
void mainEnableMenuItems(Object* w) {
  (void)w;
  trace("window EnableMenuItems");
}

void secondOpen(Object* w) {
  Point origin = {0, 0};
  app_ClientToScreen((void*)getterWinHWND(w), &origin);
  trace("second origin %d %d", (int)origin.x, (int)origin.y);
}

/* --- the canvas and the contextual menu -------------------------------- */

int padFocusItem(Object* pad) {
  (void)pad;
  trace("pad FocusItem");
  return 1;
}

/* Takes the press, so the canvas keeps the focus it gives itself. */
int padMouseDown(Object* pad, int x, int y) {
  app_SetFocus((void*)controlMacControlHandleGetter(pad));
  trace("pad down %d %d", x, y);
  return 1;
}

/* Opens the contextual menu at the cursor; traces once a row was chosen. */
static void openContext(void) {
  String* key;
  Object* context;
  key = text("Context");
  context = RuntimeControlFetch(mainWindow, key); /* borrowed from the window */
  QUILUnlockString(key);
  contextualMenuResetContent(context);
  key = text("One");
  contextualMenuAddRow(context, key);
  QUILUnlockString(key);
  contextualMenuAddSeparator(context);
  key = text("Two");
  contextualMenuAddRow(context, key);
  QUILUnlockString(key);
  contextualMenuOpen(context); /* returns once a row was chosen */
  trace("menus while open %d", RuntimeDebugMenuCount());
#if defined(LEAK)
  RuntimeLockObject(context); /* never released: the control and its popup stay */
#else
  contextualMenuResetContent(context);
#endif
}

void popupAction(Object* menu, String* row) {
  (void)menu;
  trace("context %s", StringGetCString(row));
}

/* What the system keeps once made (fonts and bitmaps of menus, a DC cache
 * that grows with the windows open at once) is made before the counts are
 * taken: two windows at once, the first carrying the bar, one of its menus
 * shown and an item chosen by keys posted ahead, then both windows closed,
 * which hands the bar on to nobody until the main window comes. */
static void warmUp(void) {
  Object* first = RuntimeCreateWindow(SecondDescription, 0);
  Object* second = RuntimeCreateWindow(SecondDescription, 0);
  void* hwnd = (void*)getterWinHWND(first);
  pumpMessages();
  app_PostMessageA(hwnd, 0x0100 /* WM_KEYDOWN */, 0x28 /* VK_DOWN */, 0);
  app_PostMessageA(hwnd, 0x0100 /* WM_KEYDOWN */, 0x0D /* VK_RETURN */, 0);
  app_TrackPopupMenu(app_GetSubMenu(app_GetMenu(hwnd), 0), 0x0100 /* TPM_RETURNCMD */, 100, 100, 0,
                     hwnd, 0);
  RuntimeCloseWindow(second);
  RuntimeUnlockObject(second);
  RuntimeCloseWindow(first);
  RuntimeUnlockObject(first);
  pumpMessages();
}

void QuilMain(void) {
  int objects, gdi, windows;
  Object* window;
  RuntimeInit(QuilAppDescription);
  warmUp();
  objects = RuntimeDebugObjectCount(0) - menuItemObjects();
  gdi = gdiObjects();
  windows = processWindows();
  trace("menus at start %d", RuntimeDebugMenuCount());
  window = RuntimeCreateWindow(MainDescription, &mainWindow);
  RuntimeUnlockObject(window);
  RuntimeRun();
  trace("left over: objects %d menus %d gdi %d windows %d", RuntimeDebugObjectCount(0) - objects,
        RuntimeDebugMenuCount(), gdiObjects() - gdi, processWindows() - windows);
}
