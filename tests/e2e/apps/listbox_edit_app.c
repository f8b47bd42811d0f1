/* In-place editing, check boxes, row pictures and row drags of the Listbox
 * under real input. The window traces its origin, the list's row height
 * and the colours the driver compares pixels with, then every event:
 * Change with ListIndex, CellAction with the cell's text and check state,
 * DragRow with its row (accepted). "q" typed into the list traces column
 * 1 of every row and closes the window; after the run loop the application
 * traces the objects, GDI objects and windows left over. */
#include "listbox_app_support.h"

void* __stdcall app_FindWindowExA(void* parent, void* after, const char* cls, const char* title)
    QUIL_LIBRARY_ROUTINE("user32.dll", "FindWindowExA");
long __stdcall app_SendMessageA(void* hwnd, unsigned message, unsigned wParam, long lParam)
    QUIL_LIBRARY_ROUTINE("user32.dll", "SendMessageA");
void* __stdcall app_GetFocus(void) QUIL_LIBRARY_ROUTINE("user32.dll", "GetFocus");

extern const void* const QuilAppDescription[];
extern const unsigned char EditDescription[];

static Object* editWindow;
/* The first window, made and closed before the counts, draws what the test
 * window draws (check boxes, the picture) and opens and closes an edit
 * field (the system sets up its text input once per process), so that what
 * is made on first use is not counted as a leak; it traces nothing. */
static int warmingUp = 1;

/* In the warm-up window: a press on row 0's editable cell, a character
 * typed into the edit field it opens, then Return. */
static void editOnce(Object* window) {
  void* pane = app_FindWindowExA((void*)getterWinHWND(window), 0, "KQ_Pane", 0);
  const long at = (long)((listRowHeight() / 2) << 16 | (90 + 40));
  app_SendMessageA(pane, 0x0201 /* WM_LBUTTONDOWN */, 1 /* MK_LBUTTON */, at);
  app_SendMessageA(pane, 0x0202 /* WM_LBUTTONUP */, 0, at);
  pumpMessages(); /* the field paints its selection and shows its caret */
  app_SendMessageA(app_GetFocus(), 0x0102 /* WM_CHAR */, 'x', 0);
  pumpMessages();
  app_SendMessageA(app_GetFocus(), 0x0100 /* WM_KEYDOWN */, 0x0D /* VK_RETURN */, 0);
  pumpMessages();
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
  Object* list = control(w, "Items");
  Object* picture;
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
  trace("rows %d", listRowHeight());
  traceOrigin(w);
}

void editChange(Object* list) {
  if (!warmingUp) trace("change %d", listSelectionGetter(list, 0));
}

void editCellAction(Object* list, int row, int column) {
  String* s;
  if (warmingUp) return;
  s = listGetCell(list, row, column);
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
  editOnce(window);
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
