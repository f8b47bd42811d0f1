#include "block_allocator.h"

#include <new>

namespace quil {

namespace {

// Rounding 0xFFFFFFFD and above up to a whole unit would wrap around.
constexpr uint32_t kLargestRequest = 0xFFFFFFFFu - (kBlockUnit - 1);

// Uncontended, the lock is taken and left without a wait; under contention a
// short spin is cheaper than sleeping, because every holder leaves after a
// few instructions (the refill from the system heap is the one long path).
constexpr DWORD kLockSpinCount = 4000;

inline uint32_t unitsOf(uint32_t bytes) {
  return bytes ? (bytes + kBlockUnit - 1) / kBlockUnit : 1;
}

void* processHeapAllocate(uint32_t bytes, void* heap) {
  return HeapAlloc(static_cast<HANDLE>(heap), 0, bytes);
}

void processHeapRelease(void* block, void* heap) { HeapFree(static_cast<HANDLE>(heap), 0, block); }

}  // namespace

SystemHeap processHeap() {
  return SystemHeap{processHeapAllocate, processHeapRelease, GetProcessHeap()};
}

BlockAllocator::BlockAllocator(SystemHeap heap) : heap_(heap) {
  InitializeCriticalSectionAndSpinCount(&lock_, kLockSpinCount);
}

BlockAllocator::~BlockAllocator() { DeleteCriticalSection(&lock_); }

void* BlockAllocator::allocate(uint32_t bytes, bool mayFail) {
  if (bytes > kSmallBlockLimit) return allocateLarge(bytes, mayFail);
  const uint32_t units = unitsOf(bytes);
  FreeBlock** list = &free_[units - 1];
  EnterCriticalSection(&lock_);
  void* block = *list;
  if (block) {
    *list = (*list)->next;
    bytesInUse_ += units * kBlockUnit;
  } else {
    block = carve(units * kBlockUnit);
  }
  LeaveCriticalSection(&lock_);
  if (!block && !mayFail) quitOutOfMemory();
  return block;
}

// With the lock held: the next `bytes` of the current chunk, after starting
// a new chunk when this one has too few left. Null when no chunk can be had.
void* BlockAllocator::carve(uint32_t bytes) {
  if (chunkLeft_ < bytes) {
    void* chunk = heap_.allocate(kBlockChunkSize, heap_.context);
    if (!chunk) return nullptr;  // the current chunk stays in use
    chunkNext_ = static_cast<uint8_t*>(chunk);
    chunkLeft_ = kBlockChunkSize;
  }
  void* block = chunkNext_;
  chunkNext_ += bytes;
  chunkLeft_ -= bytes;
  bytesInUse_ += bytes;
  return block;
}

void* BlockAllocator::allocateLarge(uint32_t bytes, bool mayFail) {
  void* block = nullptr;
  if (bytes <= kLargestRequest) {
    const uint32_t rounded = unitsOf(bytes) * kBlockUnit;
    block = heap_.allocate(rounded, heap_.context);
  }
  if (!block && !mayFail) quitOutOfMemory();
  return block;
}

void BlockAllocator::release(void* block, uint32_t bytes) {
  if (!block) return;
  if (bytes > kSmallBlockLimit) {
    heap_.release(block, heap_.context);
    return;
  }
  const uint32_t units = unitsOf(bytes);
  FreeBlock* freed = static_cast<FreeBlock*>(block);
  EnterCriticalSection(&lock_);
  freed->next = free_[units - 1];
  free_[units - 1] = freed;
  bytesInUse_ -= units * kBlockUnit;
  LeaveCriticalSection(&lock_);
}

uint32_t BlockAllocator::bytesInUse() {
  EnterCriticalSection(&lock_);
  const uint32_t n = bytesInUse_;
  LeaveCriticalSection(&lock_);
  return n;
}

SystemHeap BlockAllocator::setSystemHeap(SystemHeap heap) {
  EnterCriticalSection(&lock_);
  const SystemHeap previous = heap_;
  heap_ = heap;
  LeaveCriticalSection(&lock_);
  return previous;
}

// The process-wide allocator lives in static storage and is never destroyed:
// threads may still be allocating while the process ends.
namespace {

alignas(BlockAllocator) unsigned char gAllocatorStorage[sizeof(BlockAllocator)];
BlockAllocator* gAllocator = nullptr;

// Set aside at start-up and given back when memory runs out, so that the
// out-of-memory message box can still be made.
constexpr uint32_t kReserveSize = 64 * 1024;
void* volatile gReserve = nullptr;

constexpr int kMaxHooks = 8;
OutOfMemoryHook volatile gHooks[kMaxHooks] = {};

// The thread that is showing the out-of-memory message, or 0.
volatile LONG gQuittingThread = 0;

}  // namespace

void initBlockAllocator() {
  if (gAllocator) return;
  gAllocator = new (gAllocatorStorage) BlockAllocator(processHeap());
  gReserve = HeapAlloc(GetProcessHeap(), 0, kReserveSize);
}

void* allocateBlock(uint32_t bytes, bool mayFail) { return gAllocator->allocate(bytes, mayFail); }
void releaseBlock(void* block, uint32_t bytes) { gAllocator->release(block, bytes); }
uint32_t blockAllocatorBytesInUse() { return gAllocator->bytesInUse(); }
SystemHeap setBlockAllocatorSystemHeap(SystemHeap heap) { return gAllocator->setSystemHeap(heap); }

bool addOutOfMemoryHook(OutOfMemoryHook hook) {
  for (auto& slot : gHooks) {
    if (InterlockedCompareExchangePointer(reinterpret_cast<void* volatile*>(&slot),
                                          reinterpret_cast<void*>(hook), nullptr) == nullptr)
      return true;
  }
  return false;
}

bool outOfMemoryReserveHeld() { return gReserve != nullptr; }

void quitOutOfMemory() {
  // One thread shows the message. Others that run out meanwhile wait for the
  // process to end; the showing thread itself, running out again (in a hook
  // or in a window procedure while the box is up), ends it at once.
  const LONG me = LONG(GetCurrentThreadId());
  const LONG quitting = InterlockedCompareExchange(&gQuittingThread, me, 0);
  if (quitting == me) ExitProcess(0);
  if (quitting != 0) {
    for (;;) Sleep(INFINITE);
  }
  if (void* reserve = InterlockedExchangePointer(const_cast<void**>(&gReserve), nullptr))
    HeapFree(GetProcessHeap(), 0, reserve);
  for (OutOfMemoryHook hook : gHooks)
    if (hook) hook();
  // No owner: the application's windows may be what could not be made. The
  // caption and icon are those of the run-time's other plain messages.
  MessageBoxA(nullptr, "This application has run out of memory and must quit now.", "Message",
              MB_OK | MB_ICONINFORMATION);
  ExitProcess(0);
}

}  // namespace quil
