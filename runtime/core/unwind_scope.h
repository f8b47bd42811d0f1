// Holds that native code keeps while compiled code runs beneath it (a
// reference to the object whose event is being raised, a busy count).
//
// A language exception raised in that compiled code resumes in a compiled
// frame further out: the native frames in between are abandoned, and their
// destructors never run. So a frame that holds something across a call into
// compiled code keeps it in an UnwindScope: the scopes of a thread form a
// chain, innermost first, and before resuming at a handler the unwinder
// leaves every scope that lies in the abandoned part of the stack, innermost
// first, as the destructors would have. On the ordinary path the derived
// class's destructor closes the scope.
#pragma once
#include <cstdint>

namespace quil {

class UnwindScope {
 public:
  UnwindScope(const UnwindScope&) = delete;
  UnwindScope& operator=(const UnwindScope&) = delete;

 protected:
  UnwindScope();  // joins the thread's chain as its innermost scope
  virtual ~UnwindScope();

  // Leaves the chain and gives back what the scope holds (once). Derived
  // classes call it from their destructor.
  void close();
  // Gives back what the scope holds.
  virtual void leave() = 0;

 private:
  friend void leaveScopesBelow(uintptr_t stackAddress);
  UnwindScope* outer_;
  bool open_ = true;
};

// Leaves, innermost first, the scopes of this thread that live below
// `stackAddress` (in frames an exception abandons when it resumes with the
// stack pointer there).
void leaveScopesBelow(uintptr_t stackAddress);

}  // namespace quil
