// Thread, CriticalSection and Semaphore objects: compiled code on
// preemptive operating-system threads, and the two ways it coordinates.
#pragma once
#include <cstdint>

#include "runtime/core/class_record.h"

namespace quil {

// Installs the initializers and finalizers of the three classes (called when
// the built-in classes are registered).
void installThreadClasses();

// Starts the thread's Run event on a new system thread unless it is running
// already; the running thread holds a reference to its object. The system's
// thread id, 0 when no thread could be made.
int32_t runThread(Object* thread);
int32_t threadId(Object* thread);

// A critical section: entered by one thread at a time, again by the thread
// that holds it.
void enterSection(Object* criticalSection);
void leaveSection(Object* criticalSection);

// A semaphore made with one unit: waiting takes a unit (blocking until one
// is free), signalling gives one back.
void waitForSemaphore(Object* semaphore);
void signalSemaphore(Object* semaphore);

}  // namespace quil
