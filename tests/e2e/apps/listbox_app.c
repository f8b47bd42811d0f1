/* The Listbox under real input. The window traces its origin, the list's
 * row and heading heights (from the font the list uses) and the system's
 * selection colours, then every event: Change with ListIndex and SelCount,
 * DoubleClick, SortColumn (the list sorts itself), CellAction with the
 * check, ExpandRow (adding two rows under the folder) and CollapseRow with
 * ListCount. "q" typed into either list closes the window; after the run
 * loop the application traces the objects, GDI objects and windows left
 * over. */
#include "listbox_app_support.h"

unsigned __stdcall app_GetSysColor(int which) QUIL_LIBRARY_ROUTINE("user32.dll", "GetSysColor");

extern const void* const QuilAppDescription[];
extern const unsigned char ListDescription[];

static Object* listWindow;
/* The first window, made and closed before the counts, draws everything
 * the test window draws (headings, check boxes, folders), so that what the
 * system caches on first use is not counted as a leak; it traces nothing. */
static int warmingUp = 1;

static void setHeading(Object* list, int column, const char* heading) {
  String* s = text(heading);
  listSetHeading(list, column, s);
  QUILUnlockString(s);
}

static void traceColour(const char* what, int index) {
  unsigned c = app_GetSysColor(index);
  trace("%s srgb(%d,%d,%d)", what, c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

void listWindowOpen(Object* w) {
  Object* fruit = control(w, "Fruit");
  Object* tree = control(w, "Tree");
  String* s;
  int rowHeight = listRowHeight();
  if (!fruit || !tree) {
    trace("controls missing");
    return;
  }
  setHeading(fruit, 0, "Name");
  setHeading(fruit, 1, "Size");
  setHeading(fruit, 2, "Ripe");
  addRow(fruit, "cherry", "3");
  addRow(fruit, "apple", "1");
  addRow(fruit, "banana", "2");
  addRow(fruit, "date", "4");
  listColumnTypeSetter(fruit, 2, 2);
  s = text("folder");
  RuntimeListAddParent(tree, s);
  QUILUnlockString(s);
  if (warmingUp) {
    /* Checked and mixed boxes and a selection drawn once as well. */
    listCellCheckSetter(fruit, 0, 2, 1);
    listCellCheckSetter(fruit, 1, 2, 2);
    listSelectionSetter(fruit, 0, 1);
    return;
  }
  traceColour("highlight", 13 /* COLOR_HIGHLIGHT */);
  traceColour("window", 5 /* COLOR_WINDOW */);
  trace("rows %d heading %d", rowHeight, rowHeight + 2);
  traceOrigin(w);
}

void fruitChange(Object* list) {
  if (!warmingUp) trace("change %d %d", listSelectionGetter(list, 0), listSelCountGetter(list, 0));
}

void fruitDoubleClick(Object* list) { trace("double %d", listSelectionGetter(list, 0)); }

int fruitSortColumn(Object* list, int column) {
  (void)list;
  trace("sort %d", column);
  return 0; /* False: the list sorts itself */
}

void fruitCellAction(Object* list, int row, int column) {
  String* name = RuntimeGetRow(list, row);
  trace("cell %s %d %d", StringGetCString(name), column, listCellCheckGetter(list, row, column));
  QUILUnlockString(name);
}

static int closeOnQ(Object* list, String* key) {
  if (StringGetCString(key)[0] != 'q') return 0;
  trace("closing");
  RuntimeCloseWindow(listWindow);
  (void)list;
  return 1;
}

int fruitKeyDown(Object* list, String* key) { return closeOnQ(list, key); }
int treeKeyDown(Object* list, String* key) { return closeOnQ(list, key); }

void treeExpandRow(Object* list, int row) {
  String* s = text("leaf a");
  RuntimeListAddRow(list, s);
  QUILUnlockString(s);
  s = text("leaf b");
  RuntimeListAddRow(list, s);
  QUILUnlockString(s);
  trace("expand %d count %d", row, listCountGetter(list, 0));
}

void treeCollapseRow(Object* list, int row) {
  trace("collapse %d count %d", row, listCountGetter(list, 0));
}

static Counts before;

void QuilMain(void) {
  Object* window;
  RuntimeInit(QuilAppDescription);
  window = RuntimeCreateWindow(ListDescription, 0);
  pumpMessages();
  RuntimeCloseWindow(window);
  RuntimeUnlockObject(window);
  pumpMessages();
  warmingUp = 0;
  takeCounts(&before);
  window = RuntimeCreateWindow(ListDescription, &listWindow);
  RuntimeUnlockObject(window);
  RuntimeRun();
  traceLeftOver(&before);
}
