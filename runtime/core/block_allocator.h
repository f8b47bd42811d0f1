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
// released by another thread than the one that took it.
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
  void* allocate(uint32_t bytes, bool mayFail = false);
  // Gives back a block of `bytes` bytes (the size it was asked for with).
  // Null is ignored.
  void release(void* block, uint32_t bytes);
  // The same, also counting one record of `kind` up or down.
  void* allocateCounted(uint32_t bytes, BlockTally kind, bool mayFail = false);
  void releaseCounted(void* block, uint32_t bytes, BlockTally kind);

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
  struct ThreadCache;
  struct TallyStep {
    uint32_t kind;  // a BlockTally
    int32_t by;
  };

  ThreadCache* threadCache();
  ThreadCache* attachCache();
  static void WINAPI threadEnded(void* cache);
  void detachCache(ThreadCache* cache);
  void* takeSmall(uint32_t units, bool mayFail, const TallyStep* step);
  void giveSmall(void* block, uint32_t units, const TallyStep* step);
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
  int32_t sharedTallies_[uint32_t(BlockTally::kCount)] = {};
  SystemHeap heap_;
};

// The run-time's allocator. initBlockAllocator sets it up (lock, system
// heap, out-of-memory reserve); the Windows entry point calls it before
// anything else runs, and further calls do nothing.
void initBlockAllocator();
void* allocateBlock(uint32_t bytes, bool mayFail = false);
void releaseBlock(void* block, uint32_t bytes);
void* allocateCountedBlock(uint32_t bytes, BlockTally kind, bool mayFail = false);
void releaseCountedBlock(void* block, uint32_t bytes, BlockTally kind);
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
