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
  tlsIndex_ = TlsAlloc();
  flsIndex_ = FlsAlloc(&BlockAllocator::threadEnded);
}

BlockAllocator::~BlockAllocator() {
  // Freeing the index runs the callback for the threads still holding a
  // cache (and none runs later), so no thread's end can reach a record
  // freed below.
  if (flsIndex_ != FLS_OUT_OF_INDEXES) FlsFree(flsIndex_);
  if (tlsIndex_ != TLS_OUT_OF_INDEXES) TlsFree(tlsIndex_);
  while (ThreadCache* c = caches_) {
    caches_ = c->next;
    c->~ThreadCache();
    HeapFree(GetProcessHeap(), 0, c);
  }
  DeleteCriticalSection(&lock_);
}

// This thread's cache, attached on first use. Slots past the first 64 live
// outside the thread's environment block: those go through TlsGetValue, with
// the thread's last error kept around it.
inline BlockAllocator::ThreadCache* BlockAllocator::threadCache() {
  void* slot;
  if (tlsIndex_ < TLS_MINIMUM_AVAILABLE) {
    slot = ownSlot();
  } else {
    const DWORD error = GetLastError();
    slot = TlsGetValue(tlsIndex_);
    SetLastError(error);
  }
  return slot ? static_cast<ThreadCache*>(slot) : attachCache();
}

// A cache for this thread: one a thread that ended left, or a new one. Null
// when the thread cannot have one (no storage index, no memory for the
// record); it then uses the shared lists.
BlockAllocator::ThreadCache* BlockAllocator::attachCache() {
  if (tlsIndex_ == TLS_OUT_OF_INDEXES || flsIndex_ == FLS_OUT_OF_INDEXES) return nullptr;
  const DWORD error = GetLastError();
  EnterCriticalSection(&lock_);
  ThreadCache* c = caches_;
  while (c && c->attached) c = c->next;
  if (!c) {
    void* storage = HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(ThreadCache));
    if (storage) {
      c = new (storage) ThreadCache{};
      c->owner = this;
      c->next = caches_;
      caches_ = c;
    }
  }
  if (c) c->attached = true;
  LeaveCriticalSection(&lock_);
  if (c && !(FlsSetValue(flsIndex_, c) && TlsSetValue(tlsIndex_, c))) {
    // Without the end-of-thread call the cache could never be handed on.
    FlsSetValue(flsIndex_, nullptr);
    detachCache(c);
    c = nullptr;
  }
  SetLastError(error);
  return c;
}

// Called by the system when a thread with a cache ends (and for every such
// thread when the allocator goes).
void WINAPI BlockAllocator::threadEnded(void* cache) {
  auto* c = static_cast<ThreadCache*>(cache);
  BlockAllocator* owner = c->owner;
  // Anything this thread still allocates on its way out takes a new cache.
  if (owner->tlsIndex_ != TLS_OUT_OF_INDEXES &&
      static_cast<ThreadCache*>(TlsGetValue(owner->tlsIndex_)) == c)
    TlsSetValue(owner->tlsIndex_, nullptr);
  owner->detachCache(c);
}

// The cached blocks go back to the shared lists; the shares stay in the
// record, which the next new thread takes over.
void BlockAllocator::detachCache(ThreadCache* c) {
  EnterCriticalSection(&lock_);
  for (uint32_t u = 1; u <= kSmallBlockUnits; ++u) {
    FreeBlock* first = c->free[u - 1];
    if (!first) continue;
    FreeBlock* last = first;
    while (last->next) last = last->next;
    giveShared(first, last, u);
    c->free[u - 1] = nullptr;
    c->count[u - 1] = 0;
  }
  c->attached = false;
  LeaveCriticalSection(&lock_);
}

// A small block of `units`, from this thread's cache when it has one, and
// a tally moved by `step` (none when it moves by 0).
void* BlockAllocator::takeSmall(uint32_t units, bool mayFail, TallyStep step) {
  void* block;
  if (ThreadCache* c = threadCache()) {
    block = c->pop(units);
    if (!block) {
      block = refill(c, units);
      if (block) addOwn(c->bytesInUse, int32_t(units * kBlockUnit));
    }
    if (block && step.by) addOwn(c->tallies[step.kind], step.by);
  } else {
    EnterCriticalSection(&lock_);
    block = takeShared(units);
    if (!block) block = carve(units * kBlockUnit);
    if (block) {
      sharedBytesInUse_ += int32_t(units * kBlockUnit);
      if (step.by) sharedTallies_[step.kind] += step.by;
    }
    LeaveCriticalSection(&lock_);
  }
  if (!block && !mayFail) quitOutOfMemory();
  return block;
}

// Gives back a small block of `units` (none when block is null: only the
// tally moves).
void BlockAllocator::giveSmall(void* block, uint32_t units, TallyStep step) {
  if (ThreadCache* c = threadCache()) {
    if (step.by) addOwn(c->tallies[step.kind], step.by);
    if (block) c->push(block, units);
    return;
  }
  EnterCriticalSection(&lock_);
  if (block) {
    FreeBlock* freed = static_cast<FreeBlock*>(block);
    giveShared(freed, freed, units);
    sharedBytesInUse_ -= int32_t(units * kBlockUnit);
  }
  if (step.by) sharedTallies_[step.kind] += step.by;
  LeaveCriticalSection(&lock_);
}

// The thread's list of `units` is empty: up to half a cache's worth from the
// shared list (the first is returned, the rest cached), or else one block
// carved. Null when no chunk can be had.
void* BlockAllocator::refill(ThreadCache* c, uint32_t units) {
  EnterCriticalSection(&lock_);
  FreeBlock* first = free_[units - 1];
  if (!first) {
    void* carved = carve(units * kBlockUnit);
    LeaveCriticalSection(&lock_);
    return carved;
  }
  FreeBlock* last = first;
  uint32_t taken = 1;
  for (const uint32_t batch = kBlockCacheLimits.byUnits[units] / 2; taken < batch && last->next;
       ++taken)
    last = last->next;
  free_[units - 1] = last->next;
  LeaveCriticalSection(&lock_);
  last->next = nullptr;
  c->free[units - 1] = first->next;
  c->count[units - 1] = taken - 1;
  return first;
}

// The thread's list of `units` is over its limit: the most recently released
// half stays, the older half goes to the shared list.
void BlockAllocator::spill(ThreadCache* c, uint32_t units) {
  const uint32_t keep = kBlockCacheLimits.byUnits[units] / 2;
  FreeBlock* lastKept = c->free[units - 1];
  for (uint32_t i = 1; i < keep; ++i) lastKept = lastKept->next;
  FreeBlock* first = lastKept->next;
  FreeBlock* last = first;
  while (last->next) last = last->next;
  lastKept->next = nullptr;
  c->count[units - 1] = keep;
  EnterCriticalSection(&lock_);
  giveShared(first, last, units);
  LeaveCriticalSection(&lock_);
}

// With the lock held: the shared list's first block of `units`, or null.
void* BlockAllocator::takeShared(uint32_t units) {
  FreeBlock* b = free_[units - 1];
  if (b) free_[units - 1] = b->next;
  return b;
}

// With the lock held: the chain first..last onto the shared list.
void BlockAllocator::giveShared(FreeBlock* first, FreeBlock* last, uint32_t units) {
  last->next = free_[units - 1];
  free_[units - 1] = first;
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

uint32_t BlockAllocator::bytesInUse() {
  EnterCriticalSection(&lock_);
  int32_t n = sharedBytesInUse_;
  for (ThreadCache* c = caches_; c; c = c->next) n += c->bytesInUse.load(std::memory_order_relaxed);
  LeaveCriticalSection(&lock_);
  return uint32_t(n);
}

int32_t BlockAllocator::tally(BlockTally kind) {
  const uint32_t k = uint32_t(kind);
  EnterCriticalSection(&lock_);
  int32_t n = sharedTallies_[k];
  for (ThreadCache* c = caches_; c; c = c->next) n += c->tallies[k].load(std::memory_order_relaxed);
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
BlockAllocator* gBlockAllocator = nullptr;

namespace {

alignas(BlockAllocator) unsigned char gAllocatorStorage[sizeof(BlockAllocator)];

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
  if (gBlockAllocator) return;
  gBlockAllocator = new (gAllocatorStorage) BlockAllocator(processHeap());
  gReserve = HeapAlloc(GetProcessHeap(), 0, kReserveSize);
}

uint32_t blockAllocatorBytesInUse() { return gBlockAllocator->bytesInUse(); }
// Balance checks may ask before anything was allocated.
int32_t blockAllocatorTally(BlockTally kind) {
  return gBlockAllocator ? gBlockAllocator->tally(kind) : 0;
}
SystemHeap setBlockAllocatorSystemHeap(SystemHeap heap) {
  return gBlockAllocator->setSystemHeap(heap);
}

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
