/*
 * Keeps timed tasks in a vector, newest first, on an injected clock; runDue calls each task whose
 * period has passed since its last run, and unitsUntilNextDue tells the loop how long it may wait.
 */
#include "periodic_tasks.h"

#include <windows.h>

namespace quil {

int PeriodicTasks::add(uint32_t period, std::function<void()> work) {
  const int id = nextId_++;
  tasks_.insert(tasks_.begin(), Task{id, period, clock_(), std::move(work)});
  return id;
}

void PeriodicTasks::remove(int id) {
  for (auto it = tasks_.begin(); it != tasks_.end(); ++it)
    if (it->id == id) {
      tasks_.erase(it);
      return;
    }
}

void PeriodicTasks::runDue() {
  // A task may add or remove tasks: walk by identifier, not by iterator.
  std::vector<int> ids;
  for (const Task& t : tasks_) ids.push_back(t.id);
  for (int id : ids) {
    for (size_t i = 0; i < tasks_.size(); ++i) {
      if (tasks_[i].id != id) continue;
      // The signed difference keeps working across clock wraparound: with lastRun 10 and period 5,
      // a clock of 12 gives -3, so the task is not due yet.
      if (int32_t(clock_() - (tasks_[i].lastRun + tasks_[i].period)) < 0) break;
      // A copy, because work() may remove this task and destroy the stored function while it runs.
      std::function<void()> work = tasks_[i].work;
      work();
      for (Task& t : tasks_)
        if (t.id == id) t.lastRun = clock_();
      break;
    }
  }
}

uint32_t PeriodicTasks::unitsUntilNextDue() const {
  uint32_t best = UINT32_MAX;
  const uint32_t now = clock_();
  for (const Task& t : tasks_) {
    const int32_t left = int32_t(t.lastRun + t.period - now);
    const uint32_t units = left <= 0 ? 0 : uint32_t(left);
    if (units < best) best = units;
  }
  return best;
}

PeriodicTasks& runLoopTasks() {
  static PeriodicTasks tasks([] { return uint32_t(timeGetTime() >> 4); });
  return tasks;
}

}  // namespace quil
