/*
 * Runs Thread objects on operating-system threads and backs CriticalSection and Semaphore objects
 * with system primitives. Each class keeps its system data right after the 24-byte object header.
 * installThreadClasses hooks the initializers and finalizers into the class records. runThread
 * locks the object before starting threadMain, which fires the Run event and unlocks the object
 * when Run returns.
 */
#include "threads.h"

#include <windows.h>

#include "global_objects.h"
#include "runtime/core/class_registry.h"
#include "runtime/core/events.h"
#include "runtime/core/object_model.h"

namespace quil {

namespace {

// Fields after the 24-byte header.
struct ThreadFields {
  HANDLE handle;
  DWORD id;
};
// The three accessors read the same offset, and each is valid only for objects of its own class.
CRITICAL_SECTION* criticalSectionOf(Object* o) {
  return reinterpret_cast<CRITICAL_SECTION*>(reinterpret_cast<uint8_t*>(o) + 24);
}
ThreadFields* threadOf(Object* o) {
  return reinterpret_cast<ThreadFields*>(reinterpret_cast<uint8_t*>(o) + 24);
}
HANDLE* semaphoreOf(Object* o) {
  return reinterpret_cast<HANDLE*>(reinterpret_cast<uint8_t*>(o) + 24);
}

// The critical section is stored inside the object, so it must end at or before byte 48.
static_assert(24 + sizeof(CRITICAL_SECTION) <= 48,
              "CriticalSection objects hold a critical section");

DWORD WINAPI threadMain(void* param) {
  Object* thread = static_cast<Object*>(param);
  recordStackLimit();  // each thread guards its own stack
  const uint32_t result = fireEvent(thread, eventDeclaration("Thread", "Run"));
  // Releases the reference that runThread took before creating this thread. The result of the Run
  // event becomes the thread's exit code.
  unlockObject(thread);
  return result;
}

void __cdecl threadFinalize(Object* o, ClassRecord*) {
  if (threadOf(o)->handle) CloseHandle(threadOf(o)->handle);
}
void __cdecl criticalSectionInit(Object* o, ClassRecord*) {
  InitializeCriticalSection(criticalSectionOf(o));
}
void __cdecl criticalSectionFinalize(Object* o, ClassRecord*) {
  DeleteCriticalSection(criticalSectionOf(o));
}
void __cdecl semaphoreInit(Object* o, ClassRecord*) {
  *semaphoreOf(o) = CreateSemaphoreA(nullptr, 1, 0x7FFFFFFF, nullptr);
}
void __cdecl semaphoreFinalize(Object* o, ClassRecord*) {
  if (*semaphoreOf(o)) CloseHandle(*semaphoreOf(o));
}

void install(const char* cls, CodeAddress init, CodeAddress fini) {
  ClassRecord* c = findBuiltInClass(cls);
  c->initializer = init;
  c->finalizer = fini;
}

}  // namespace

void installThreadClasses() {
  install("Thread", nullptr, reinterpret_cast<CodeAddress>(&threadFinalize));
  install("CriticalSection", reinterpret_cast<CodeAddress>(&criticalSectionInit),
          reinterpret_cast<CodeAddress>(&criticalSectionFinalize));
  install("Semaphore", reinterpret_cast<CodeAddress>(&semaphoreInit),
          reinterpret_cast<CodeAddress>(&semaphoreFinalize));
}

int32_t runThread(Object* thread) {
  ThreadFields* t = threadOf(thread);
  // A zero-timeout wait that times out means the thread is still running, so its id is returned
  // and no second thread starts. The handle of a finished thread falls through and is closed.
  if (t->handle && WaitForSingleObject(t->handle, 0) == WAIT_TIMEOUT) return int32_t(t->id);
  if (t->handle) CloseHandle(t->handle);
  lockObject(thread);  // the running thread holds its object
  t->handle = CreateThread(nullptr, 0, threadMain, thread, 0, &t->id);
  // No threadMain will run to release the lock, so it is released here at once and the id reads 0.
  if (!t->handle) {
    unlockObject(thread);
    t->id = 0;
  }
  return int32_t(t->id);
}

int32_t threadId(Object* thread) { return int32_t(threadOf(thread)->id); }

void enterSection(Object* criticalSection) {
  EnterCriticalSection(criticalSectionOf(criticalSection));
}
void leaveSection(Object* criticalSection) {
  LeaveCriticalSection(criticalSectionOf(criticalSection));
}
void waitForSemaphore(Object* semaphore) { WaitForSingleObject(*semaphoreOf(semaphore), INFINITE); }
void signalSemaphore(Object* semaphore) { ReleaseSemaphore(*semaphoreOf(semaphore), 1, nullptr); }

}  // namespace quil
