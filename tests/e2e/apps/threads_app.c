/* A Thread subclass whose Run event counts under a critical section while
 * the main thread does the same, overflows its own stack into a caught
 * stackOverflowException (catchStackOverflow in exceptions_routines.s, which
 * expects class index 5) and signals a semaphore when done. */
#include "win32_io.h"

int catchStackOverflow(void);

QUIL_STRING(sThread, "Thread");
QUIL_STRING(sWorker, "Worker");
QUIL_STRING(sRun, "Run");
QUIL_STRING(sCriticalSection, "CriticalSection");
QUIL_STRING(sSemaphore, "Semaphore");
QUIL_STRING(sObject, "Object");
QUIL_STRING(sStackOverflow, "stackOverflowException");

enum { kThread, kWorker, kCriticalSection, kSemaphore, kObject, kStackOverflow, kClassCount };

static Object* lock;
static Object* done;
static volatile int32_t shared;
static volatile int32_t threadOverflow;
static volatile int32_t runThread;

enum { kRounds = 20000 };

static int32_t onRun(Object* thread) {
  int i;
  (void)thread;
  runThread = GetCurrentThreadIdViaKernel();
  for (i = 0; i < kRounds; ++i) {
    criticalsection_enter(lock);
    shared = shared + 1;
    criticalsection_leave(lock);
  }
  threadOverflow = catchStackOverflow();
  semaphore_release(done);
  return 0;
}

#define W QUIL_WORD
static const void* const threadRef[] = {W(1), QUIL_STR(sThread)};
static const void* const workerClass[] = {W(0), W(32), QUIL_STR(sWorker), W(kThread), W(0), W(0),
                                          W(0), W(0), W(1), QUIL_STR(sRun), onRun, W(0), W(0), W(0)};
static const void* const criticalSectionRef[] = {W(1), QUIL_STR(sCriticalSection)};
static const void* const semaphoreRef[] = {W(1), QUIL_STR(sSemaphore)};
static const void* const objectRef[] = {W(1), QUIL_STR(sObject)};
static const void* const stackOverflowRef[] = {W(1), QUIL_STR(sStackOverflow)};

const void* const QuilAppDescription[] = {W(kClassCount), threadRef,    workerClass,
                                          criticalSectionRef, semaphoreRef, objectRef,
                                          stackOverflowRef,   W(0)};

void QuilMain(void) {
  char line[160];
  int file, i;
  int32_t id;
  Object* worker;

  RuntimeInit(QuilAppDescription);
  lock = RuntimeNewObject(kCriticalSection);
  done = RuntimeNewObject(kSemaphore);
  semaphore_signal(done); /* take its one count: the worker gives it back */
  worker = RuntimeNewObject(kWorker);
  id = threadRun(worker);
  for (i = 0; i < kRounds; ++i) {
    criticalsection_enter(lock);
    shared = shared + 1;
    criticalsection_leave(lock);
  }
  semaphore_signal(done); /* waits for the worker */

  file = app_lcreat("result.txt", 0);
  app_wsprintf(line, "shared %d", shared);
  app_lwrite(file, line, (unsigned)app_lstrlen(line));
  app_wsprintf(line, " thread %d overflow %d", id != 0 && id == threadID(worker) && id == runThread,
               threadOverflow);
  app_lwrite(file, line, (unsigned)app_lstrlen(line));
  app_lclose(file);
  RuntimeUnlockObject(worker);
}
