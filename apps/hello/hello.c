/* The sample application: an application class whose start-up handlers
 * note what the run-time fires (into trace.log), and a window built from the
 * description in hello.qui. A click on the window traces where it landed;
 * any key closes it, and with its last window closed the application ends.
 * Its menu bar has File > Quit (Ctrl+Q), which ends it as well. */
#include <stdarg.h>

#include "quil.h"

int __stdcall hello_wvsprintf(char* out, const char* format, va_list args)
    QUIL_LIBRARY_ROUTINE("user32.dll", "wvsprintfA");

extern const void* const QuilAppDescription[]; /* made from hello.qui */
extern const unsigned char HelloDescription[];

static Object* helloWindow; /* the window's variable */

static void trace(const char* format, ...) {
  char text[200];
  va_list args;
  String* s;
  va_start(args, format);
  s = QUILBuildString(text, hello_wvsprintf(text, format, args));
  va_end(args);
  lineTrace(s);
  QUILUnlockString(s);
}

void helloOpen(Object* app) { (void)app; trace("Open"); }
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
void helloWindowClose(Object* window) { (void)window; trace("window closed"); }

void QuilMain(void) {
  Object* window;
  RuntimeInit(QuilAppDescription);
  window = RuntimeCreateWindow(HelloDescription, &helloWindow);
  RuntimeUnlockObject(window); /* the variable keeps its own reference */
  RuntimeRun();                /* until the window closes */
  trace("objects alive at the end: %d", RuntimeDebugObjectCount(0));
}
