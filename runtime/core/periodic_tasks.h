// Periodic tasks: work that runs from the main loop every so many units of
// 16 ms (the system millisecond counter shifted right by 4). Timers are the
// main users. A pass runs every due task, newest first, and stamps each with
// the time read after it returned.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

namespace quil {

using TaskClock = std::function<uint32_t()>;  // units of 16 ms

class PeriodicTasks {
 public:
  explicit PeriodicTasks(TaskClock clock) : clock_(std::move(clock)) {}

  // Returns an identifier for remove().
  int add(uint32_t period, std::function<void()> work);
  void remove(int id);
  bool empty() const { return tasks_.empty(); }

  // Runs the due tasks once.
  void runDue();
  // Units of 16 ms until the next task is due (0 when one is due now);
  // UINT32_MAX without tasks.
  uint32_t unitsUntilNextDue() const;

 private:
  struct Task {
    int id;
    uint32_t period;
    uint32_t lastRun;
    std::function<void()> work;
  };
  TaskClock clock_;
  std::vector<Task> tasks_;  // newest first
  int nextId_ = 1;
};

// The run loop's list, on the system clock.
PeriodicTasks& runLoopTasks();

}  // namespace quil
