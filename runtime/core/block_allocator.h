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
// Threads running compiled code allocate too, so one lock guards the lists,
// the chunk and the count; large blocks only pass through the system heap,
// which has its own.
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

  // Rounded bytes of the small blocks handed out and not yet released.
  uint32_t bytesInUse();

  // Replaces the system heap; returns the one it replaces. Blocks already
  // taken from the old heap must not be released afterwards.
  SystemHeap setSystemHeap(SystemHeap heap);

 private:
  struct FreeBlock {
    FreeBlock* next;
  };

  void* carve(uint32_t bytes);
  void* allocateLarge(uint32_t bytes, bool mayFail);

  CRITICAL_SECTION lock_;
  FreeBlock* free_[kSmallBlockUnits] = {};  // index: units - 1
  uint8_t* chunkNext_ = nullptr;            // first uncarved byte of the current chunk
  uint32_t chunkLeft_ = 0;
  uint32_t bytesInUse_ = 0;
  SystemHeap heap_;
};

// The run-time's allocator. initBlockAllocator sets it up (lock, system
// heap, out-of-memory reserve); the Windows entry point calls it before
// anything else runs, and further calls do nothing.
void initBlockAllocator();
void* allocateBlock(uint32_t bytes, bool mayFail = false);
void releaseBlock(void* block, uint32_t bytes);
uint32_t blockAllocatorBytesInUse();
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
