// Object benchmark. Times, side by side in one run, with the contenders
// taking turns and the median of several repetitions printed:
//
//   lock/unlock   one more reference taken and dropped on a live object:
//                 RuntimeLockObject + RuntimeUnlockObject, against a
//                 std::shared_ptr copy and reset, and against a pair of
//                 interlocked operations;
//   create        an object made and destroyed: RuntimeNewObject's path
//                 (header, live-object list, block) + RuntimeUnlockObject,
//                 against HeapAlloc + clear + HeapFree of the same 24 bytes,
//                 new/delete of a 24-byte struct, and std::make_shared.
//
//   object_bench [--ops N] [--reps R]
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "runtime/core/block_allocator.h"
#include "runtime/core/class_registry.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/object_model.h"
#include "runtime/objects/language_classes.h"

namespace quil::bench {
namespace {

struct Header {
  int32_t count;
  void* cls;
  Header* newer;
  Header* older;
  uint32_t reserved[2];
};

Object* gObject = nullptr;
ClassRecord* gClass = nullptr;
std::shared_ptr<Header> gShared;
volatile LONG gCount = 1;

double runtimeLockUnlock(uint32_t n) {
  const double t = seconds();
  for (uint32_t i = 0; i < n; ++i) {
    RuntimeLockObject(gObject);
    RuntimeUnlockObject(gObject);
  }
  return (seconds() - t) * 1e9 / n;
}

double sharedPtrCopy(uint32_t n) {
  const double t = seconds();
  for (uint32_t i = 0; i < n; ++i) {
    std::shared_ptr<Header> copy = gShared;
    keep(copy.get());
  }
  return (seconds() - t) * 1e9 / n;
}

double interlocked(uint32_t n) {
  const double t = seconds();
  for (uint32_t i = 0; i < n; ++i) {
    InterlockedIncrement(&gCount);
    InterlockedDecrement(&gCount);
  }
  return (seconds() - t) * 1e9 / n;
}

double runtimeCreate(uint32_t n) {
  const double t = seconds();
  for (uint32_t i = 0; i < n; ++i) RuntimeUnlockObject(newObject(gClass));
  return (seconds() - t) * 1e9 / n;
}

double heapCreate(uint32_t n) {
  HANDLE heap = GetProcessHeap();
  const double t = seconds();
  for (uint32_t i = 0; i < n; ++i) {
    void* p = HeapAlloc(heap, HEAP_ZERO_MEMORY, sizeof(Header));
    static_cast<Header*>(p)->count = 1;
    keep(p);
    HeapFree(heap, 0, p);
  }
  return (seconds() - t) * 1e9 / n;
}

double newCreate(uint32_t n) {
  const double t = seconds();
  for (uint32_t i = 0; i < n; ++i) {
    Header* h = new Header();
    h->count = 1;
    keep(h);
    delete h;
  }
  return (seconds() - t) * 1e9 / n;
}

double makeSharedCreate(uint32_t n) {
  const double t = seconds();
  for (uint32_t i = 0; i < n; ++i) {
    auto p = std::make_shared<Header>();
    keep(p.get());
  }
  return (seconds() - t) * 1e9 / n;
}

using Timer = double (*)(uint32_t);
struct Contender {
  const char* name;
  Timer timer;
};

void compare(const char* title, const std::vector<Contender>& contenders, uint32_t ops, int reps) {
  std::vector<std::vector<double>> samples(contenders.size());
  for (const Contender& c : contenders) c.timer(ops / 10);  // warm up
  for (int r = 0; r < reps; ++r)
    for (size_t k = 0; k < contenders.size(); ++k) samples[k].push_back(contenders[k].timer(ops));
  const double base = median(samples[0]);
  std::printf("\n%s\n", title);
  for (size_t k = 0; k < contenders.size(); ++k) {
    const double m = median(samples[k]);
    std::printf("  %-34s %8.2f ns  %6.2fx the run-time's time\n", contenders[k].name, m, m / base);
  }
}

}  // namespace
}  // namespace quil::bench

int main(int argc, char** argv) {
  using namespace quil::bench;
  uint32_t ops = 2000000;
  int reps = 9;
  if (!parseOpsAndReps(argc, argv, "object_bench", &ops, &reps)) return 2;
  quil::initBlockAllocator();
  quil::registerLanguageClasses();
  gClass = quil::findBuiltInClass("Object");
  gObject = quil::newObject(gClass);
  gShared = std::make_shared<Header>();

  std::printf("Object benchmark: %u operations per measurement, %d repetitions, median\n", ops,
              reps);
  compare("lock/unlock pair on a live object",
          {{"RuntimeLockObject/UnlockObject", runtimeLockUnlock},
           {"std::shared_ptr copy + reset", sharedPtrCopy},
           {"InterlockedIncrement/Decrement", interlocked}},
          ops, reps);
  compare("create and destroy a 24-byte object",
          {{"RuntimeNewObject + UnlockObject", runtimeCreate},
           {"HeapAlloc + clear + HeapFree", heapCreate},
           {"new/delete", newCreate},
           {"std::make_shared", makeSharedCreate}},
          ops, reps);
  quil::unlockObject(gObject);
  return 0;
}
