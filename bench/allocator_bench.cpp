// Block allocator benchmark. Times small-block allocate+release pairs with
// the run-time's block allocator and, side by side in the same run, with
// HeapAlloc/HeapFree on the process heap and with new/delete, in two
// patterns:
//
//   pairs   each block released right after it is allocated
//   batch   1000 blocks allocated, then all released in the same order
//
// Sizes are spread over 4..252 bytes (the allocator's small range). Each
// measurement is repeated, the three allocators taking turns, and the
// median per allocator is printed in nanoseconds per pair with its ratio to
// the block allocator. A last row times the allocator's lock alone (taken
// and left twice, as one pair does) to show what share of a pair it is.
//
//   allocator_bench [--pairs N] [--reps R]
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "runtime/core/block_allocator.h"

namespace quil::bench {
namespace {

constexpr int kBatch = 1000;
constexpr int kSizeCount = 1024;  // a power of two: indexed with a mask

struct Options {
  uint32_t pairs = 2000000;  // allocate+release pairs per measurement
  int reps = 9;
};

struct BlockAllocatorCalls {
  static constexpr const char* kName = "block allocator";
  static void* allocate(uint32_t bytes) { return allocateBlock(bytes); }
  static void release(void* p, uint32_t bytes) { releaseBlock(p, bytes); }
};

struct ProcessHeapCalls {
  static constexpr const char* kName = "HeapAlloc/HeapFree";
  static HANDLE heap;
  static void* allocate(uint32_t bytes) { return HeapAlloc(heap, 0, bytes); }
  static void release(void* p, uint32_t) { HeapFree(heap, 0, p); }
};
HANDLE ProcessHeapCalls::heap = nullptr;

struct NewDeleteCalls {
  static constexpr const char* kName = "new/delete";
  static void* allocate(uint32_t bytes) { return ::operator new(bytes); }
  static void release(void* p, uint32_t) { ::operator delete(p); }
};

std::vector<uint32_t> spreadSizes() {
  std::vector<uint32_t> sizes(kSizeCount);
  uint32_t seed = 2463534242u;
  for (uint32_t& s : sizes) {
    seed ^= seed << 13, seed ^= seed >> 17, seed ^= seed << 5;
    s = 4 + seed % (kSmallBlockLimit - 4 + 1);
  }
  return sizes;
}

// Nanoseconds per pair.
template <typename Calls>
double timePairs(const std::vector<uint32_t>& sizes, uint32_t pairs) {
  const double start = seconds();
  for (uint32_t i = 0; i < pairs; ++i) {
    const uint32_t bytes = sizes[i & (kSizeCount - 1)];
    void* p = Calls::allocate(bytes);
    *static_cast<volatile uint8_t*>(p) = uint8_t(i);
    keep(p);
    Calls::release(p, bytes);
  }
  return (seconds() - start) * 1e9 / pairs;
}

template <typename Calls>
double timeBatches(const std::vector<uint32_t>& sizes, uint32_t pairs) {
  void* blocks[kBatch];
  const uint32_t rounds = std::max<uint32_t>(1, pairs / kBatch);
  uint32_t next = 0;
  const double start = seconds();
  for (uint32_t r = 0; r < rounds; ++r) {
    const uint32_t first = next;
    for (int i = 0; i < kBatch; ++i) {
      blocks[i] = Calls::allocate(sizes[(next++) & (kSizeCount - 1)]);
      *static_cast<volatile uint8_t*>(blocks[i]) = uint8_t(i);
    }
    keep(blocks);
    for (int i = 0; i < kBatch; ++i)
      Calls::release(blocks[i], sizes[(first + i) & (kSizeCount - 1)]);
  }
  return (seconds() - start) * 1e9 / (double(rounds) * kBatch);
}

// The lock's cost in a pair: taken and left once for the allocation and once
// for the release, on a critical section set up like the allocator's.
double timeLockAlone(uint32_t pairs) {
  static CRITICAL_SECTION lock;
  InitializeCriticalSectionAndSpinCount(&lock, 4000);
  const double start = seconds();
  for (uint32_t i = 0; i < pairs; ++i) {
    EnterCriticalSection(&lock);
    LeaveCriticalSection(&lock);
    EnterCriticalSection(&lock);
    LeaveCriticalSection(&lock);
  }
  const double ns = (seconds() - start) * 1e9 / pairs;
  DeleteCriticalSection(&lock);
  return ns;
}

bool parseOptions(int argc, char** argv, Options* o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "--pairs" && hasValue)
      o->pairs = uint32_t(std::strtoul(argv[++i], nullptr, 10));
    else if (a == "--reps" && hasValue)
      o->reps = std::atoi(argv[++i]);
    else
      return false;
  }
  return o->pairs >= uint32_t(kBatch) && o->reps > 0;
}

using Timer = double (*)(const std::vector<uint32_t>&, uint32_t);

// Runs one pattern for the three allocators in turns; prints the medians.
void comparePattern(const char* pattern, Timer ours, Timer heap, Timer newDelete,
                    const std::vector<uint32_t>& sizes, const Options& o) {
  const Timer timers[3] = {ours, heap, newDelete};
  const char* names[3] = {BlockAllocatorCalls::kName, ProcessHeapCalls::kName,
                          NewDeleteCalls::kName};
  std::vector<double> samples[3];
  for (Timer t : timers) t(sizes, o.pairs / 10);  // warm up: chunks carved, heaps grown
  for (int r = 0; r < o.reps; ++r)
    for (int k = 0; k < 3; ++k) samples[k].push_back(timers[k](sizes, o.pairs));
  const double base = median(samples[0]);
  std::printf("\n%s\n", pattern);
  for (int k = 0; k < 3; ++k) {
    const double m = median(samples[k]);
    const auto [lo, hi] = std::minmax_element(samples[k].begin(), samples[k].end());
    std::printf(
        "  %-20s %8.2f ns/pair  (min %7.2f, max %7.2f)  %6.2fx the block allocator's time\n",
        names[k], m, *lo, *hi, m / base);
  }
}

}  // namespace
}  // namespace quil::bench

int main(int argc, char** argv) {
  using namespace quil::bench;
  Options o;
  if (!parseOptions(argc, argv, &o)) {
    std::fprintf(stderr, "usage: allocator_bench [--pairs N (>= %d)] [--reps R]\n", kBatch);
    return 2;
  }
  quil::initBlockAllocator();
  ProcessHeapCalls::heap = GetProcessHeap();
  const std::vector<uint32_t> sizes = spreadSizes();

  std::printf("Block allocator benchmark: %u pairs per measurement, %d repetitions, median\n",
              o.pairs, o.reps);
  std::printf("sizes spread over 4..%u bytes; ratio > 1: slower than the block allocator\n",
              quil::kSmallBlockLimit);
  comparePattern("Pairs (allocate, release at once)", timePairs<BlockAllocatorCalls>,
                 timePairs<ProcessHeapCalls>, timePairs<NewDeleteCalls>, sizes, o);
  comparePattern("Batch (allocate 1000, then release them)", timeBatches<BlockAllocatorCalls>,
                 timeBatches<ProcessHeapCalls>, timeBatches<NewDeleteCalls>, sizes, o);

  std::vector<double> lock;
  for (int r = 0; r < o.reps; ++r) lock.push_back(timeLockAlone(o.pairs));
  std::printf("\nThe allocator's lock alone, taken and left twice: %.2f ns per pair\n",
              median(lock));
  return 0;
}
