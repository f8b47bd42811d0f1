/* Classes declared the way compiled applications declare them: a chain
 * A <- B <- (anonymous) C, an interface Shape implemented by A, hooks,
 * constants and virtual tables. It builds them through RuntimeInit, then
 * exercises creation, type tests, dispatch, deferred destruction and the
 * debug introspection, writing what it saw to "result.txt". */
#include "win32_io.h"

/* Handle of "result.txt", opened first thing in QuilMain and closed at its end; every writeLine
   goes to it. */
static int logFile;

static void writeLine(const char* text) {
  app_lwrite(logFile, text, (unsigned)app_lstrlen(text));
  app_lwrite(logFile, "\r\n", 2);
}

/* Reads the object pointer stored at byte 24 of an instance, the same field QuilMain fills with
   objSetter(outer, 24, inner). */
static Object* heldBy(Object* o) { return *(Object**)((char*)o + 24); }
static void setHeld(Object* o, Object* v) { *(Object**)((char*)o + 24) = v; }

static void aInit(Object* o, void* cls) { (void)o; (void)cls; writeLine("init A"); }
static void bInit(Object* o, void* cls) { (void)o; (void)cls; writeLine("init B"); }
/* A's finalizer releases the object A holds: it must be destroyed only
 * after this finalizer has returned. */
static void aFini(Object* o, void* cls) {
  Object* held = heldBy(o);
  (void)cls;
  writeLine("fini A");
  /* The field is emptied before the release, so the object no longer points at what it held once
     that reference is given up. */
  setHeld(o, 0);
  RuntimeUnlockObject(held);
  /* Seen before "fini B" only if the held object's destruction waits until this finalizer has
     returned. */
  writeLine("fini A returns");
}
static void bFini(Object* o, void* cls) { (void)o; (void)cls; writeLine("fini B"); }
/* Each method returns its own number, so a traced value shows which implementation dispatch
   reached. */
static int32_t aArea(Object* o) { (void)o; return 1; }
static int32_t aName(Object* o) { (void)o; return 2; }
static int32_t bArea(Object* o) { (void)o; return 3; }
static int32_t aAction(Object* o) { (void)o; return 4; }
static int32_t bAction(Object* o) { (void)o; return 5; }
static int32_t aV0(Object* o) { (void)o; return 6; }
static int32_t bV0(Object* o) { (void)o; return 7; }

QUIL_STRING(sRuntimeException, "RuntimeException");
QUIL_STRING(sShape, "Shape");
QUIL_STRING(sArea, "Area");
QUIL_STRING(sAreaLower, "area");
QUIL_STRING(sName, "Name");
QUIL_STRING(sA, "A");
QUIL_STRING(sB, "B");
QUIL_STRING(sAction, "Action");
QUIL_STRING(sLimit, "Limit");
QUIL_STRING(sDumpPath, "dump.txt");

/* These values index the class tables that follow the count in QuilAppDescription, so the two
   orders must agree. */
enum { kException, kShape, kA, kB, kC, kClassCount };

#define W QUIL_WORD
static const void* const exceptionRef[] = {W(1), QUIL_STR(sRuntimeException)};
/* The fourth word is the parent's index, -1 for none; B names kA and C names kB, giving the chain
   C <- B <- A. */
static const void* const shapeClass[] = {W(2), W(24), QUIL_STR(sShape), W(-1), W(0), W(1), W(0),
                                         W(2), QUIL_STR(sArea), QUIL_STR(sName), W(0), W(0), W(0)};
static const void* const aClass[] = {
    W(0), W(28), QUIL_STR(sA), W(-1), W(1), aInit, aFini, W(0), W(1), W(kShape),
    W(2), QUIL_STR(sArea), aArea, QUIL_STR(sName), aName,
    W(1), QUIL_STR(sAction), aAction, W(7),
    W(1), QUIL_STR(sLimit), W(99),
    W(2), aV0, aName};
static const void* const bClass[] = {
    W(0), W(32), QUIL_STR(sB), W(kA), W(1), bInit, bFini, W(0), W(0),
    W(1), QUIL_STR(sAreaLower), bArea,
    W(1), QUIL_STR(sAction), bAction, W(7),
    W(0),
    W(2), bV0, aName};
static const void* const cClass[] = {W(0), W(32), W(0), W(kB), W(0), W(0), W(0), W(0), W(0), W(0),
                                     W(2), bV0, aName};

const void* const QuilAppDescription[] = {W(kClassCount), exceptionRef, shapeClass, aClass,
                                          bClass, cClass, W(0)};

/* Code found by the lookups below is cast to this before it is called on the object. */
typedef int32_t (*Method)(Object*);

void QuilMain(void) {
  char line[160];
  Object *c, *outer, *inner;
  int32_t objectsBefore, memoryBefore;

  logFile = app_lcreat("result.txt", 0);
  RuntimeInit(QuilAppDescription);
  /* Taken after RuntimeInit, so the balance at the end counts only what QuilMain itself makes. */
  objectsBefore = RuntimeDebugObjectCount(0);
  memoryBefore = RuntimeDebugMemoryUsed();

  c = RuntimeNewObject(kC);
  app_wsprintf(line, "isa C B A Shape Exception: %d %d %d %d %d", RuntimeObjectIsa(c, kC),
               RuntimeObjectIsa(c, kB), RuntimeObjectIsa(c, kA), RuntimeObjectIsa(c, kShape),
               RuntimeObjectIsa(c, kException));
  writeLine(line);
  app_wsprintf(line, "nil isa: %d", RuntimeObjectIsa(0, kA));
  writeLine(line);
  RuntimeCheckCast(0, kA); /* nil always passes */
  /* C's table lists bV0 then aName, so slots 0 and 1 should give 7 and 2. */
  app_wsprintf(line, "virtual: %d %d",
               ((Method)FindVTableCode(c, 0))(c), ((Method)FindVTableCode(c, 1))(c));
  writeLine(line);
  app_wsprintf(line, "interface: %d %d", ((Method)FindInterfaceVTableCode(c, 1, kShape))(c),
               ((Method)FindInterfaceVTableCode(c, 2, kShape))(c));
  writeLine(line);
  app_wsprintf(line, "hook: %d", ((Method)RuntimeFindHookCode(c, 7))(c));
  writeLine(line);

  /* The object dump sees exactly one live object of ours. */
  app_wsprintf(line, "dump memory %d objects %d", RuntimeDebugMemoryUsed(),
               RuntimeDebugObjectCount(0));
  writeLine(line);
  debugDumpObjects(QUIL_STR(sDumpPath));

  /* Once inner is unlocked, outer's field holds the only reference to it, so releasing outer runs
     aFini, and that releases inner. */
  outer = RuntimeNewObject(kA);
  inner = RuntimeNewObject(kB);
  objSetter(outer, 24, inner);
  RuntimeUnlockObject(inner);
  writeLine("release outer");
  RuntimeUnlockObject(outer);
  writeLine("release c");
  RuntimeUnlockObject(c);

  /* Both differences come to zero only if c, outer and inner were all destroyed and their memory
     returned. */
  app_wsprintf(line, "balance: objects %d memory %d", RuntimeDebugObjectCount(0) - objectsBefore,
               RuntimeDebugMemoryUsed() - memoryBefore);
  writeLine(line);
  app_lclose(logFile);
}
