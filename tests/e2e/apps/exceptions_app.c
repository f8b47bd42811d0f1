/* Raising and catching language exceptions through compiled frames (the
 * routines with frame maps are in exceptions_routines.s). Writes each
 * result and the live-object and memory balance to "result.txt".
 * Built three ways: the catching tests (default), UNCAUGHT_ERROR (a MyError
 * that nothing catches) and UNCAUGHT_END (ApplicationQuit's EndException). */
#include "win32_io.h"

int catchSame(void);
int catchOneUp(void);
int kind7Outer(void);
int catchThroughRuntime(Object* app);
int releaseArgument(void);
int catchStackOverflow(void);
void raiseUncaught(void);

enum { kRuntimeException, kMyError, kHolder, kApplication, kApp, kStackOverflow, kClassCount };

QUIL_STRING(sRuntimeException, "RuntimeException");
QUIL_STRING(sMyError, "MyError");
QUIL_STRING(sHolder, "Holder");
QUIL_STRING(sApplication, "Application");
QUIL_STRING(sApp, "App");
QUIL_STRING(sNewDocument, "NewDocument");
QUIL_STRING(sStackOverflow, "stackOverflowException");

static int armed; /* NewDocument raises only when the test asks it to */

static int32_t onNewDocument(Object* app) {
  (void)app;
  if (armed) raiseUncaught(); /* a raise from inside an event handler */
  return 0;
}

#define W QUIL_WORD
static const void* const runtimeExceptionRef[] = {W(1), QUIL_STR(sRuntimeException)};
static const void* const myErrorClass[] = {W(0), W(24), QUIL_STR(sMyError), W(kRuntimeException),
                                           W(0), W(0), W(0), W(0), W(0), W(0), W(0)};
static const void* const holderClass[] = {W(0), W(28), QUIL_STR(sHolder), W(-1), W(0), W(0),
                                          W(0), W(0), W(0), W(0), W(0)};
static const void* const applicationRef[] = {W(1), QUIL_STR(sApplication)};
static const void* const appClass[] = {W(0), W(28), QUIL_STR(sApp), W(kApplication), W(0), W(0),
                                       W(0), W(0), W(1), QUIL_STR(sNewDocument), onNewDocument,
                                       W(0), W(0), W(0)};
static const void* const stackOverflowRef[] = {W(1), QUIL_STR(sStackOverflow)};

/* The application settings item: no file types, a message table whose
 * entry 4 is the uncaught-exception message, no frame. */
#define SETTINGS_BYTES                                                                    \
  0, 0, 0, 0, 0, 0, 0, 0, 0, /* header byte, two numbers */                               \
      0,                     /* file types */                                             \
      4, 1, '1', 1, '2', 1, '3', 22, 'N', 'o', 't', ' ', 'h', 'a', 'n', 'd', 'l', 'e', 'd', \
      ':', ' ', '%', '1', ' ', '(', 'e', 'n', 'd', ')', '.', 0, 0
static const unsigned char settingsBytes[] = {SETTINGS_BYTES};
static const struct {
  int32_t kind, unused, length;
  unsigned char bytes[sizeof settingsBytes];
} settingsItem = {4, 0, sizeof settingsBytes, {SETTINGS_BYTES}};

const void* const QuilAppDescription[] = {
    W(kClassCount), runtimeExceptionRef, myErrorClass, holderClass, applicationRef, appClass,
    stackOverflowRef, W(1), &settingsItem};

static int logFile;
static char line[160];

static void writeLine(const char* text) {
  app_lwrite(logFile, text, (unsigned)app_lstrlen(text));
  app_lwrite(logFile, "\r\n", 2);
}

void QuilMain(void) {
  int32_t objects, memory, i, caught = 0;
  Object* app;

  logFile = app_lcreat("result.txt", 0);
  RuntimeInit(QuilAppDescription);
  app = getAppObject();
  objects = RuntimeDebugObjectCount(0);
  memory = RuntimeDebugMemoryUsed();

#if defined(UNCAUGHT_ERROR) || defined(UNCAUGHT_END)
  (void)i, (void)caught, (void)line, (void)objects, (void)memory, (void)app;
#endif
#if defined(UNCAUGHT_ERROR)
  writeLine("raising");
  app_lclose(logFile);
  raiseUncaught();
  writeLine("not reached");
#elif defined(UNCAUGHT_END)
  writeLine("quitting");
  app_lclose(logFile);
  ApplicationQuit();
  writeLine("not reached");
#else
  app_wsprintf(line, "same %d", catchSame());
  writeLine(line);
  app_wsprintf(line, "one up %d", catchOneUp());
  writeLine(line);
  app_wsprintf(line, "kind 7 %d", kind7Outer());
  writeLine(line);
  armed = 1;
  app_wsprintf(line, "through run-time %d", catchThroughRuntime(app));
  writeLine(line);
  armed = 0;
  app_wsprintf(line, "argument %d", releaseArgument());
  writeLine(line);
  app_wsprintf(line, "stack overflow %d", catchStackOverflow());
  writeLine(line);
  for (i = 0; i < 100000; ++i) caught += catchSame();
  app_wsprintf(line, "cycles %d", caught);
  writeLine(line);
  RuntimeUnlockObject(app);
  app_wsprintf(line, "balance objects %d memory %d", RuntimeDebugObjectCount(0) - objects,
               RuntimeDebugMemoryUsed() - memory);
  writeLine(line);
  app_lclose(logFile);
#endif
}
