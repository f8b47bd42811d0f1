// Scopes of native frames: closed by their destructors on the ordinary
// path, and left, innermost first and only once, when an exception abandons
// their frames.
#include "runtime/core/unwind_scope.h"

#include <gtest/gtest.h>

#include <string>

namespace quil {
namespace {

class RecordingScope : public UnwindScope {
 public:
  RecordingScope(std::string* log, char name) : log_(log), name_(name) {}
  ~RecordingScope() override { close(); }

 private:
  void leave() override { *log_ += name_; }
  std::string* log_;
  char name_;
};

// Two scopes in a frame that a handler in its caller would abandon: the
// handler resumes with the stack pointer just above the frame's return
// address, as the unwinder passes it. Called from inside, as a raise would
// be, before the frame is gone.
__attribute__((noinline)) void abandonedFrame(std::string* log) {
  RecordingScope b(log, 'b');
  RecordingScope c(log, 'c');
  leaveScopesBelow(uintptr_t(__builtin_frame_address(0)) + 8);
  *log += '|';
}

TEST(UnwindScope, ScopesInAbandonedFramesAreLeftInnermostFirstAndOnce) {
  std::string log;
  {
    RecordingScope a(&log, 'a');
    abandonedFrame(&log);
    log += '/';
  }
  // c and b by the unwinder, not again by their destructors; a only when
  // its own frame ends.
  EXPECT_EQ(log, "cb|/a");
}

TEST(UnwindScope, ScopesAboveTheResumingFrameStayOpen) {
  std::string log;
  {
    RecordingScope a(&log, 'a');
    leaveScopesBelow(uintptr_t(__builtin_frame_address(0)) - 4096);
    log += '/';
  }
  EXPECT_EQ(log, "/a");
}

}  // namespace
}  // namespace quil
