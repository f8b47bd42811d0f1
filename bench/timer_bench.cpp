// Timer benchmark: how many Actions a multiple-mode Timer delivers per
// second, against WM_TIMER messages from SetTimer on a plain window with the
// same period, side by side in one run. The contenders take turns for each
// period (10, 16 and 50 ms), each running alone while the loop dispatches
// messages; the median rate of the repetitions (deliveries per second
// between the first and the last of a run) is printed with the ideal rate
// (1000 / period), and the ratio Timer / SetTimer against the goal, equal or
// better (a ratio of at least 1).
//
//   timer_bench [--ms M] [--reps R]   (M milliseconds per run, default 1000)
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "runtime/core/block_allocator.h"
#include "runtime/core/class_table.h"
#include "runtime/core/object_model.h"
#include "runtime/core/process_state.h"
#include "runtime/objects/language_classes.h"
#include "ui/standard_controls.h"
#include "ui/window_layer.h"

namespace quil::bench {
namespace {

// Deliveries of the running contender: how many, and when the first and
// the last came. The rate is taken between them, so neither the wait for
// the first period nor where the run's end falls in a period counts.
struct Deliveries {
  int count = 0;
  double first = 0, last = 0;
  void add() {
    last = seconds();
    if (count++ == 0) first = last;
  }
  double rate() const { return count > 1 ? (count - 1) / (last - first) : 0; }
};
Deliveries gDeliveries;

extern "C" void __cdecl benchTick(Object*) { gDeliveries.add(); }

LRESULT CALLBACK plainProcedure(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_TIMER) {
    gDeliveries.add();
    return 0;
  }
  return DefWindowProcA(h, m, w, l);
}

uint32_t word(const void* p) { return uint32_t(uintptr_t(p)); }

enum : int32_t { kTimer, kBenchTimer };

void buildClasses() {
  static std::vector<std::vector<uint32_t>> descs = {
      {1, word(newString("Timer"))},
      {0, 52, word(newString("BenchTimer")), kTimer, 0, 0, 0, 0, 1, word(newString("Action")),
       word((void*)&benchTick), 0, 0, 0},
  };
  static std::vector<uint32_t> table;
  table.push_back(uint32_t(descs.size()));
  for (auto& d : descs) table.push_back(word(d.data()));
  buildClassTable(table.data());
}

// Dispatches messages for `ms` milliseconds of the 1 ms clock, waiting
// between them as the run loop does.
void pumpFor(DWORD ms) {
  const DWORD end = timeGetTime() + ms;
  for (;;) {
    const DWORD now = timeGetTime();
    if (int32_t(end - now) <= 0) return;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, end - now, QS_ALLINPUT);
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  }
}

// Actions per second of a Timer object with the period.
double timerRate(int32_t period, DWORD ms) {
  Object* t = newObjectOfClassAt(kBenchTimer);
  timerPeriodSetter(t, 0, period);
  gDeliveries = Deliveries();
  timerModeSetter(t, 0, 2);
  pumpFor(ms);
  timerModeSetter(t, 0, 0);
  unlockObject(t);
  return gDeliveries.rate();
}

// WM_TIMER messages per second from SetTimer with the period.
double setTimerRate(HWND window, int32_t period, DWORD ms) {
  gDeliveries = Deliveries();
  SetTimer(window, 1, UINT(period), nullptr);
  pumpFor(ms);
  KillTimer(window, 1);
  return gDeliveries.rate();
}

}  // namespace
}  // namespace quil::bench

int main(int argc, char** argv) {
  using namespace quil;
  using namespace quil::bench;
  DWORD ms = 1000;
  int reps = 5;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--ms")
      ms = DWORD(std::strtoul(argv[i + 1], nullptr, 10));
    else if (a == "--reps")
      reps = std::atoi(argv[i + 1]);
  }
  if (ms < 100 || reps < 1) {
    std::fprintf(stderr, "usage: timer_bench [--ms M] [--reps R]\n");
    return 1;
  }
  gProcess.instance = GetModuleHandleA(nullptr);
  initBlockAllocator();
  registerLanguageClasses();
  startWindowLayer();
  buildClasses();
  WNDCLASSA plain = {};
  plain.lpfnWndProc = plainProcedure;
  plain.hInstance = GetModuleHandleA(nullptr);
  plain.lpszClassName = "BenchPlain";
  RegisterClassA(&plain);
  const HWND window = CreateWindowExA(0, "BenchPlain", "", WS_CAPTION, 0, 0, 200, 100, nullptr,
                                      nullptr, GetModuleHandleA(nullptr), nullptr);
  timeBeginPeriod(1);
  std::printf("timer delivery, %lu ms per run, median of %d (goal: Timer equal or better)\n",
              static_cast<unsigned long>(ms), reps);
  std::printf("%8s %10s %12s %12s %8s %s\n", "period", "ideal/s", "Timer/s", "SetTimer/s", "ratio",
              "goal");
  for (int32_t period : {10, 16, 50}) {
    std::vector<double> ours, raw;
    for (int r = 0; r < reps; ++r) {
      ours.push_back(timerRate(period, ms));
      raw.push_back(setTimerRate(window, period, ms));
    }
    const double a = median(ours), b = median(raw);
    const double ratio = b > 0 ? a / b : 0;
    std::printf("%6d ms %10.1f %12.2f %12.2f %8.3f %s\n", period, 1000.0 / period, a, b, ratio,
                ratio >= 1.0 ? "met" : "missed");
  }
  timeEndPeriod(1);
  DestroyWindow(window);
  return 0;
}
