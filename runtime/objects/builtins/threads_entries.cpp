// Entry points of Thread, CriticalSection and Semaphore objects.
#include "runtime/core/entry_points.h"
#include "threads.h"

using namespace quil;

extern "C" {

// Entry points called by compiled code; each passes its object unchanged to the threads.h function
// it calls.
int32_t __cdecl threadRun(Object* thread) { return runThread(thread); }
int32_t __cdecl threadID(Object* thread) { return threadId(thread); }

// Each enter needs its own leave, even when the holder enters again.
void __cdecl criticalsection_enter(Object* o) { enterSection(o); }
void __cdecl criticalsection_leave(Object* o) { leaveSection(o); }
void __cdecl semaphore_signal(Object* o) { waitForSemaphore(o); }
void __cdecl semaphore_release(Object* o) { signalSemaphore(o); }

}  // extern "C"
