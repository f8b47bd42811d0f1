#include "unwind_scope.h"

namespace quil {

namespace {

// The innermost open scope of each thread: an exception raised on one
// thread abandons only that thread's frames.
thread_local UnwindScope* tInnermost = nullptr;

}  // namespace

UnwindScope::UnwindScope() : outer_(tInnermost) { tInnermost = this; }

UnwindScope::~UnwindScope() {
  // A derived class that did not close: leave the chain at least.
  if (open_ && tInnermost == this) tInnermost = outer_;
}

void UnwindScope::close() {
  if (!open_) return;
  open_ = false;
  // Scopes close innermost first, on the ordinary path as when unwinding.
  if (tInnermost == this) tInnermost = outer_;
  leave();
}

void leaveScopesBelow(uintptr_t stackAddress) {
  while (tInnermost && uintptr_t(tInnermost) < stackAddress) tInnermost->close();
}

}  // namespace quil
