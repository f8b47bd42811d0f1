/* In-place editing, check boxes, row pictures and row drags of the Listbox
 * under real input. The window traces its origin, the list's row height
 * and the colours the driver compares pixels with, then every event:
 * Change with ListIndex, CellAction with the cell's text and check state,
 * DragRow with its row (accepted). "q" typed into the list traces column
 * 1 of every row and closes the window; after the run loop the application
 * traces the objects, GDI objects and windows left over. */
#include "app_support.h"

void* __stdcall app_GetStockObject(int which) QUIL_LIBRARY_ROUTINE("gdi32.dll", "GetStockObject");
void* __stdcall app_GetDC(void* hwnd) QUIL_LIBRARY_ROUTINE("user32.dll", "GetDC");
int __stdcall app_ReleaseDC(void* hwnd, void* dc) QUIL_LIBRARY_ROUTINE("user32.dll", "ReleaseDC");
void* __stdcall app_SelectObject(void* dc, void* object)
    QUIL_LIBRARY_ROUTINE("gdi32.dll", "SelectObject");
int __stdcall app_GetTextMetricsA(void* dc, int* metrics)
    QUIL_LIBRARY_ROUTINE("gdi32.dll", "GetTextMetricsA");
int __stdcall app_ClientToScreen(void* hwnd, Point* p)
    QUIL_LIBRARY_ROUTINE("user32.dll", "ClientToScreen");

extern const void* const QuilAppDescription[];
extern const unsigned char EditDescription[];

static Object* editWindow;
/* The first window, made and closed before the counts, draws what the test
 * window draws (check boxes, the picture, an edit field), so that what the
 * system caches on first use is not counted as a leak; it traces nothing. */
static int warmingUp = 1;

static Object* control(Object* window, const char* name) {
  String* key = text(name);
  Object* c = RuntimeControlFetch(window, key);
  QUILUnlockString(key);
  return c;
}

static void addRow(Object* list, const char* first, const char* second) {
  String* s = text(first);
  int row;
  RuntimeListAddRow(list, s);
  QUILUnlockString(s);
  row = listLastIndexGetter(list, 0);
  s = text(second);
  listSetCell(list, row, 1, s);
  QUILUnlockString(s);
}

/* A 12 x 12 picture filled with pure red. */
static Object* redPicture(void) {
  Object* picture = newPicture(12, 12, 32);
  Object* g = pictureGraphicsGetter(picture);
  graphicsForeColorSetter(g, 0, 0xFF0000);
  RuntimeGraphicsFillRect(g, 0, 0, 12, 12);
  RuntimeUnlockObject(g);
  return picture;
}

void editWindowOpen(Object* w) {
  Point origin = {0, 0};
  int metrics[16];
  void* dc = app_GetDC(0);
  void* old = app_SelectObject(dc, app_GetStockObject(17 /* DEFAULT_GUI_FONT */));
  Object* list = control(w, "Items");
  Object* picture;
  app_GetTextMetricsA(dc, metrics);
  app_SelectObject(dc, old);
  app_ReleaseDC(0, dc);
  if (!list) {
    trace("controls missing");
    return;
  }
  addRow(list, "one", "a");
  addRow(list, "two", "b");
  addRow(list, "three", "c");
  addRow(list, "four", "d");
  listColumnTypeSetter(list, 1, 3);
  listColumnTypeSetter(list, 2, 2);
  picture = redPicture();
  listSetRowPicture(list, 0, picture); /* the row keeps its own reference */
  RuntimeUnlockObject(picture);
  if (warmingUp) {
    listCellCheckSetter(list, 0, 2, 1);
    return;
  }
  trace("rows %d", metrics[0] + 4 < 18 ? 18 : metrics[0] + 4);
  app_ClientToScreen((void*)getterWinHWND(w), &origin);
  trace("origin %d %d", (int)origin.x, (int)origin.y);
}

void editChange(Object* list) {
  if (!warmingUp) trace("change %d", listSelectionGetter(list, 0));
}

void editCellAction(Object* list, int row, int column) {
  String* s = listGetCell(list, row, column);
  trace("cell %d %d %s %d", row, column, StringGetCString(s), listCellCheckGetter(list, row, column));
  QUILUnlockString(s);
}

int editDragRow(Object* list, Object* drag, int row) {
  (void)list;
  trace("drag %d %s", row, drag ? "item" : "nil");
  return 1; /* True: the rows are dragged, the press selects nothing more */
}

int editKeyDown(Object* list, String* key) {
  char line[128];
  int row, at = 0;
  if (StringGetCString(key)[0] != 'q') return 0;
  for (row = 0; row < listCountGetter(list, 0); ++row) {
    String* s = listGetCell(list, row, 1);
    const char* t = StringGetCString(s);
    while (*t && at < 120) line[at++] = *t++;
    line[at++] = ' ';
    QUILUnlockString(s);
  }
  line[at > 0 ? at - 1 : 0] = 0;
  trace("cells %s", line);
  trace("closing");
  RuntimeCloseWindow(editWindow);
  return 1;
}

static Counts before;

void QuilMain(void) {
  Object* window;
  RuntimeInit(QuilAppDescription);
  window = RuntimeCreateWindow(EditDescription, 0);
  pumpMessages();
  RuntimeCloseWindow(window);
  RuntimeUnlockObject(window);
  pumpMessages();
  warmingUp = 0;
  takeCounts(&before);
  window = RuntimeCreateWindow(EditDescription, &editWindow);
  RuntimeUnlockObject(window);
  RuntimeRun();
  traceLeftOver(&before);
}
