// The run-time's own heap for small records (objects, strings, list nodes).
//
// Requests are rounded up to whole 4-byte units. Up to 63 units (252 bytes)
// they are served from one free list per size, and a list that is empty is
// fed by carving the current 8192-byte chunk; a chunk comes from the system
// heap when the current one has fewer bytes left than the request, and the
// rest of the old one is abandoned. Chunks are never returned. Larger
// requests go straight to the system heap. Blocks are not cleared.
//
// Small records are made and dropped at a high rate and almost all are of a
// few sizes, so a released block is pushed on its size's list and the next
// request of that size pops it: no searching, no splitting, no merging. The
// caller passes the size on release (objects know their class's instance
// size), so blocks carry no header.
//
// Threads running compiled code allocate too. Each thread keeps a cache of
// free blocks per size of its own, so the common allocate and release touch
// no lock and no shared memory: a release pushes onto the thread's list, an
// allocation pops from it. Only when a thread's list is empty (a batch is
// taken from the shared lists, or one block carved) or over its limit (half
// of it goes back to the shared lists) is the one lock taken; it guards the
// shared lists, the chunk and the registry of caches. A block may be
// released by another thread than the one that took it. The common path
// (this thread's list, a pop or a push and the counts) is inline in the
// callers, here in the header: strings and objects are made and dropped so
// often that a call level there costs as much as the rest.
//
// The count of bytes in use stays exact: each cache keeps its thread's share
// (signed, since blocks move between threads), written by that thread alone,
// and bytesInUse sums the shares on demand. Counts of other kinds of records
// (tallies, such as the live strings) are kept the same way, beside the
// blocks they count, so that counting costs no locked instruction either.
// When a thread ends, its cached blocks go back to the shared lists and its
// cache, shares and all, waits for the next new thread. A thread that cannot
// have a cache uses the shared lists under the lock.
//
// Out of memory: when the system heap cannot supply a chunk or a large block,
// a request that may fail gets null; any other request ends the process
// after a message (see quitOutOfMemory).
#pragma once
#include <windows.h>
#include <winternl.h>

#include <atomic>
#include <cstdint>

namespace quil {

constexpr uint32_t kBlockUnit = 4;
constexpr uint32_t kSmallBlockUnits = 63;
constexpr uint32_t kSmallBlockLimit = kSmallBlockUnits * kBlockUnit;  // 252 bytes
constexpr uint32_t kBlockChunkSize = 8192;

// Where chunks and large blocks come from: the process heap in the run-time;
// tests substitute heaps that record or refuse.
struct SystemHeap {
  void* (*allocate)(uint32_t bytes, void* context);  // null when it cannot
  void (*release)(void* block, void* context);
  void* context;
};

// HeapAlloc and HeapFree on the process heap.
SystemHeap processHeap();

// Blocks a thread keeps of one size before half go back to the shared list:
// about 4 KB of each size, at least 16 and at most 128 blocks. Enough that a
// run of allocations and releases of one size stays inside the thread, few
// enough that a thread that stops allocating strands little. Worked out
// once: a division on every release would cost more than the rest of it.
struct BlockCacheLimits {
  uint32_t byUnits[kSmallBlockUnits + 1];
  constexpr BlockCacheLimits() : byUnits() {
    for (uint32_t u = 1; u <= kSmallBlockUnits; ++u) {
      const uint32_t blocks = 4096 / (u * kBlockUnit);
      byUnits[u] = blocks < 16 ? 16 : blocks > 128 ? 128 : blocks;
    }
  }
};
inline constexpr BlockCacheLimits kBlockCacheLimits{};

// Counts of records kept per thread beside the blocks and summed on demand
// (allocateCounted, releaseCounted, tally).
enum class BlockTally : uint32_t { kLiveStrings, kCount };

class BlockAllocator {
 public:
  explicit BlockAllocator(SystemHeap heap);
  ~BlockAllocator();
  BlockAllocator(const BlockAllocator&) = delete;
  BlockAllocator& operator=(const BlockAllocator&) = delete;

  // A block of at least `bytes` bytes (0 is served as one unit). Requests
  // whose rounding would overflow are refused like those the system heap
  // cannot meet: null when `mayFail`, otherwise the process ends.
  void* allocate(uint32_t bytes, bool mayFail = false) { return take(bytes, mayFail, TallyStep{}); }
  // Gives back a block of `bytes` bytes (the size it was asked for with).
  // Null is ignored.
  void release(void* block, uint32_t bytes) { give(block, bytes, TallyStep{}); }
  // The same, also counting one record of `kind` up or down.
  void* allocateCounted(uint32_t bytes, BlockTally kind, bool mayFail = false) {
    const TallyStep up{uint32_t(kind), 1};
    return take(bytes, mayFail, up);
  }
  void releaseCounted(void* block, uint32_t bytes, BlockTally kind) {
    const TallyStep down{uint32_t(kind), -1};
    give(block, bytes, down);
  }

  // Rounded bytes of the small blocks handed out and not yet released, and
  // the records of one kind counted in and not yet out. Exact when no other
  // thread is allocating meanwhile.
  uint32_t bytesInUse();
  int32_t tally(BlockTally kind);

  // Replaces the system heap; returns the one it replaces. Blocks already
  // taken from the old heap must not be released afterwards.
  SystemHeap setSystemHeap(SystemHeap heap);

 private:
  struct FreeBlock {
    FreeBlock* next;
  };
  struct TallyStep {
    uint32_t kind;  // a BlockTally
    int32_t by;     // 0: no tally moves
  };
  static constexpr uint32_t kTallies = uint32_t(BlockTally::kCount);

  static uint32_t unitsOf(uint32_t bytes) {
    return bytes ? (bytes + kBlockUnit - 1) / kBlockUnit : 1;
  }
  // A share that only its own thread writes: a plain add, no locked
  // instruction; other threads read it whole when they sum.
  static void addOwn(std::atomic<int32_t>& share, int32_t delta) {
    share.store(share.load(std::memory_order_relaxed) + delta, std::memory_order_relaxed);
  }

  // One thread's free blocks and its shares of the counts. The record lives
  // as long as its allocator (process heap, not the allocator's own blocks,
  // so that tests' system heaps see only chunks and large blocks).
  struct ThreadCache {
    // The common allocation: a block of `units` popped from this thread's
    // own list, its bytes counted to the thread. Null when the list is
    // empty.
    void* pop(uint32_t units) {
      FreeBlock* b = free[units - 1];
      if (b) {
        free[units - 1] = b->next;
        --count[units - 1];
        addOwn(bytesInUse, int32_t(units * kBlockUnit));
      }
      return b;
    }
    // The common release: the block pushed onto this thread's list, its
    // bytes counted off; half the list goes back to the shared one when it
    // is over its limit.
    void push(void* block, uint32_t units) {
      FreeBlock* freed = static_cast<FreeBlock*>(block);
      freed->next = free[units - 1];
      free[units - 1] = freed;
      addOwn(bytesInUse, -int32_t(units * kBlockUnit));
      if (++count[units - 1] > kBlockCacheLimits.byUnits[units]) owner->spill(this, units);
    }

    FreeBlock* free[kSmallBlockUnits];
    uint32_t count[kSmallBlockUnits];
    std::atomic<int32_t> bytesInUse;  // signed: a block may be released by another thread
    std::atomic<int32_t> tallies[kTallies];
    ThreadCache* next;  // the allocator's registry
    BlockAllocator* owner;
    bool attached;  // a thread uses it; changed under the lock
  };

  void* take(uint32_t bytes, bool mayFail, TallyStep step);
  void give(void* block, uint32_t bytes, TallyStep step);
  void* ownSlot() const;
  ThreadCache* cacheIfAttached() const;
  ThreadCache* threadCache();
  ThreadCache* attachCache();
  static void WINAPI threadEnded(void* cache);
  void detachCache(ThreadCache* cache);
  void* takeSmall(uint32_t units, bool mayFail, TallyStep step);
  void giveSmall(void* block, uint32_t units, TallyStep step);
  void* refill(ThreadCache* cache, uint32_t units);
  void spill(ThreadCache* cache, uint32_t units);
  void* takeShared(uint32_t units);
  void giveShared(FreeBlock* first, FreeBlock* last, uint32_t units);
  void* carve(uint32_t bytes);
  void* allocateLarge(uint32_t bytes, bool mayFail);

  CRITICAL_SECTION lock_;
  DWORD tlsIndex_;                          // this thread's cache, fast to read
  DWORD flsIndex_;                          // the same, to hear of the thread's end
  FreeBlock* free_[kSmallBlockUnits] = {};  // shared lists; index: units - 1
  uint8_t* chunkNext_ = nullptr;            // first uncarved byte of the current chunk
  uint32_t chunkLeft_ = 0;
  ThreadCache* caches_ = nullptr;  // every cache made, attached or waiting
  // Counted by threads without a cache, under the lock.
  int32_t sharedBytesInUse_ = 0;
  int32_t sharedTallies_[kTallies] = {};
  SystemHeap heap_;
};

// The slot read straight from the thread's environment block (the index is
// one of the first 64). TlsGetValue would read the same slot and then clear
// the thread's last error, which the allocator must leave alone: it runs
// between a system call and the caller's GetLastError.
inline void* BlockAllocator::ownSlot() const {
  TEB* teb;
  asm("movl %%fs:0x18, %0" : "=r"(teb));  // the block's own address, as NtCurrentTeb reads it
  return teb->TlsSlots[tlsIndex_];
}

// The common paths' view: this thread's cache when it has one already and
// its slot is cheap to read, else null (and the full path sorts it out).
inline BlockAllocator::ThreadCache* BlockAllocator::cacheIfAttached() const {
  return tlsIndex_ < TLS_MINIMUM_AVAILABLE ? static_cast<ThreadCache*>(ownSlot()) : nullptr;
}

// Every allocation and release comes through these two, inline in their
// callers: small records are made and dropped so often that each call level
// on the common path shows. This thread's cache is tried first; everything
// else (no cache yet, an empty list, large blocks, threads without a cache)
// is left to takeSmall, giveSmall and allocateLarge. A tally moves by
// `step` (none when it moves by 0).
inline void* BlockAllocator::take(uint32_t bytes, bool mayFail, TallyStep step) {
  if (bytes > kSmallBlockLimit) {
    void* block = allocateLarge(bytes, mayFail);
    if (block && step.by) giveSmall(nullptr, 0, step);  // counts only
    return block;
  }
  const uint32_t units = unitsOf(bytes);
  if (ThreadCache* c = cacheIfAttached()) {
    if (void* block = c->pop(units)) {
      if (step.by) addOwn(c->tallies[step.kind], step.by);
      return block;
    }
  }
  return takeSmall(units, mayFail, step);
}

inline void BlockAllocator::give(void* block, uint32_t bytes, TallyStep step) {
  if (!block) return;
  if (bytes > kSmallBlockLimit) {
    heap_.release(block, heap_.context);
    if (step.by) giveSmall(nullptr, 0, step);  // counts only
    return;
  }
  const uint32_t units = unitsOf(bytes);
  if (ThreadCache* c = cacheIfAttached()) {
    if (step.by) addOwn(c->tallies[step.kind], step.by);
    c->push(block, units);
    return;
  }
  giveSmall(block, units, step);
}

// The run-time's allocator. initBlockAllocator sets it up (lock, system
// heap, out-of-memory reserve); the Windows entry point calls it before
// anything else runs, and further calls do nothing.
void initBlockAllocator();
// The allocator initBlockAllocator made; reach it through the calls below.
extern BlockAllocator* gBlockAllocator;
inline void* allocateBlock(uint32_t bytes, bool mayFail = false) {
  return gBlockAllocator->allocate(bytes, mayFail);
}
inline void releaseBlock(void* block, uint32_t bytes) { gBlockAllocator->release(block, bytes); }
inline void* allocateCountedBlock(uint32_t bytes, BlockTally kind, bool mayFail = false) {
  return gBlockAllocator->allocateCounted(bytes, kind, mayFail);
}
inline void releaseCountedBlock(void* block, uint32_t bytes, BlockTally kind) {
  gBlockAllocator->releaseCounted(block, bytes, kind);
}
uint32_t blockAllocatorBytesInUse();
int32_t blockAllocatorTally(BlockTally kind);
SystemHeap setBlockAllocatorSystemHeap(SystemHeap heap);

// Routines that give memory back before the out-of-memory message is shown
// (caches, graphics). Returns false when the hook list is full.
using OutOfMemoryHook = void (*)();
bool addOutOfMemoryHook(OutOfMemoryHook hook);

// True while the reserve that initBlockAllocator set aside for the
// out-of-memory message is still held.
bool outOfMemoryReserveHeld();

// Gives back the reserve, runs the hooks, shows "This application has run
// out of memory and must quit now." and ends the process with exit code 0.
[[noreturn]] void quitOutOfMemory();

}  // namespace quil
