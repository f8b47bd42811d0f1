/* The sample application: an application class whose start-up handlers
 * note what the run-time fires (into trace.log), and a window built from the
 * description in hello.qui, which paints a small landscape through its
 * Graphics: sky, sun, hills, a checkered picture and a caption. A click on
 * the window traces where it landed; any key closes it, and with its last
 * window closed the application ends. Its menu bar has File > Quit (Ctrl+Q),
 * which ends it as well. Each start is also stored in a database beside the
 * program (visits.qdb), and the starts stored so far are listed into the trace. */
#include <stdarg.h>

#include "quil.h"

int __stdcall hello_wvsprintf(char* out, const char* format, va_list args)
    QUIL_LIBRARY_ROUTINE("user32.dll", "wvsprintfA");

extern const void* const QuilAppDescription[]; /* made from hello.qui */
extern const unsigned char HelloDescription[];

static Object* helloWindow; /* the window's variable */

static String* formatted(const char* format, va_list args) {
  char text[200];
  return QUILBuildString(text, hello_wvsprintf(text, format, args));
}

static void trace(const char* format, ...) {
  va_list args;
  String* s;
  va_start(args, format);
  s = formatted(format, args);
  va_end(args);
  lineTrace(s);
  QUILUnlockString(s);
}

static String* sql(const char* format, ...) {
  va_list args;
  String* s;
  va_start(args, format);
  s = formatted(format, args);
  va_end(args);
  return s;
}

static void run(Object* db, String* statement) {
  databaseSQLExecute(db, statement);
  QUILUnlockString(statement);
}

/* Stores this start and lists every start stored so far. */
static void noteVisit(void) {
  String* name = sql("visits.qdb");
  Object* file = RuntimeGetFolderItem(name);
  Object* db = openQUILDatabase(file);
  Object* cursor;
  String* query;
  QUILUnlockString(name);
  if (!db) {
    db = newQUILDatabase(file);
    run(db,
        sql("CREATE TABLE visits (number INTEGER NOT NULL, ticks INTEGER, PRIMARY KEY (number))"));
  }
  RuntimeUnlockObject(file);
  if (!db) return;
  query = sql("SELECT number, ticks FROM visits ORDER BY number");
  cursor = databaseSQLSelect(db, query);
  {
    int count = 0;
    while (!cursorEOFGetter(cursor)) {
      ++count;
      cursorMoveNext(cursor);
    }
    RuntimeUnlockObject(cursor);
    run(db, sql("INSERT INTO visits (number, ticks) VALUES (%d, %d)", count + 1, RuntimeTicks()));
  }
  databaseCommit(db);
  cursor = databaseSQLSelect(db, query);
  while (!cursorEOFGetter(cursor)) {
    Object* number = cursorGetFieldByIndex(cursor, 1);
    Object* ticks = cursorGetFieldByIndex(cursor, 2);
    trace("visit %d at tick %d", cursorFieldIntegerValueGetter(number),
          cursorFieldIntegerValueGetter(ticks));
    RuntimeUnlockObject(number);
    RuntimeUnlockObject(ticks);
    cursorMoveNext(cursor);
  }
  RuntimeUnlockObject(cursor);
  QUILUnlockString(query);
  if (databaseErrorGetter(db)) trace("database error %d", databaseErrorCodeGetter(db));
  databaseClose(db);
  RuntimeUnlockObject(db);
}

void helloOpen(Object* app) {
  (void)app;
  trace("Open");
  noteVisit();
}
void helloNewDocument(Object* app) { (void)app; trace("NewDocument"); }

void helloWindowOpen(Object* window) {
  trace("window opened: %d x %d", windowPosGetter(window, 2), windowPosGetter(window, 3));
}
int helloWindowMouseDown(Object* window, int x, int y) {
  (void)window;
  trace("click at %d, %d", x, y);
  return 0;
}
int helloWindowKeyDown(Object* window, String* key) {
  (void)key;
  RuntimeCloseWindow(window);
  return 1;
}
static String* text(const char* s) {
  int n = 0;
  while (s[n]) ++n;
  return QUILBuildString(s, n);
}

/* A small picture drawn once into its own Graphics, then scaled up. */
static Object* checkeredPicture(void) {
  Object* picture = newPicture(8, 8, 24);
  Object* g = pictureGraphicsGetter(picture);
  int x, y;
  for (y = 0; y < 8; ++y)
    for (x = 0; x < 8; ++x) graphicsPixelSetter(g, x, y, (x + y) % 2 ? 0xFFD700 : 0x8B4513);
  RuntimeUnlockObject(g);
  return picture;
}

void helloWindowPaint(Object* window, Object* g) {
  Array* hills = RuntimeCreateArray();
  static const int points[] = {0, 0, 200, 90, 120, 180, 200, 270, 130, 360, 200};
  String* caption;
  Object* picture;
  int i;
  (void)window;
  graphicsForeColorSetter(g, 0, 0x87CEEB); /* sky */
  RuntimeGraphicsFillRect(g, 0, 0, 360, 200);
  graphicsForeColorSetter(g, 0, 0xFFCC00); /* sun */
  RuntimeGraphicsFillOval(g, 280, 20, 50, 50);
  RuntimeArrayCreateAddIndex(hills, 0, 10);
  for (i = 0; i <= 10; ++i) RuntimeDirectWriteIntArray(hills, i, points[i]);
  graphicsForeColorSetter(g, 0, 0x2E8B57);
  graphicsFillPolygon(g, hills);
  RuntimeDisposeIntArray(hills);
  picture = checkeredPicture();
  RuntimeGraphicsDrawPicture(g, picture, 20, 120, 48, 48, 0, 0, 8, 8);
  RuntimeUnlockObject(picture);
  graphicsForeColorSetter(g, 0, 0x000080);
  graphicsPenWidthSetter(g, 0, 2);
  RuntimeGraphicsDrawRoundRect(g, 16, 116, 56, 56, 10, 10);
  caption = text("Arial");
  graphicsTextFontSetter(g, 0, caption);
  QUILUnlockString(caption);
  graphicsTextSizeSetter(g, 0, 18);
  graphicsStyleSetter(g, 1, 1); /* bold */
  caption = text("Hello from quilrun");
  RuntimeGraphicsDrawString(g, caption, 20, 40, 0);
  QUILUnlockString(caption);
}

void helloWindowClose(Object* window) { (void)window; trace("window closed"); }

void QuilMain(void) {
  Object* window;
  RuntimeInit(QuilAppDescription);
  window = RuntimeCreateWindow(HelloDescription, &helloWindow);
  RuntimeUnlockObject(window); /* the variable keeps its own reference */
  RuntimeRun();                /* until the window closes */
  trace("objects alive at the end: %d", RuntimeDebugObjectCount(0));
}
