// The block allocator (size classes, chunk carving, the count of bytes in
// use, failure, threads), guarded records, and the failed-assertion report's
// text as its handler receives it.
#include "runtime/core/block_allocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "runtime/core/failed_assertion.h"
#include "runtime/core/guarded_record.h"

namespace quil {
namespace {

// A system heap that records every request and can be told to refuse.
// Whatever it handed out is freed when it goes, chunks included.
class TestHeap {
 public:
  bool refuse = false;
  std::vector<uint32_t> requests;  // sizes asked for, refused ones too
  std::vector<void*> given;        // in order
  std::vector<void*> released;

  ~TestHeap() {
    for (void* p : given)
      if (std::find(released.begin(), released.end(), p) == released.end()) std::free(p);
  }
  SystemHeap seam() { return SystemHeap{&TestHeap::allocate, &TestHeap::release, this}; }

 private:
  static void* allocate(uint32_t bytes, void* self) {
    auto* heap = static_cast<TestHeap*>(self);
    heap->requests.push_back(bytes);
    void* p = heap->refuse ? nullptr : std::malloc(bytes);
    if (p) heap->given.push_back(p);
    return p;
  }
  static void release(void* block, void* self) {
    static_cast<TestHeap*>(self)->released.push_back(block);
  }
};

uint8_t* bytesAt(void* p) { return static_cast<uint8_t*>(p); }

TEST(BlockAllocator, SmallRequestsAreCountedInWholeUnitsAndLargeOnesPassThrough) {
  struct Case {
    uint32_t bytes;
    uint32_t counted;      // rise of the bytes in use
    uint32_t heapRequest;  // what the system heap is asked for
  } cases[] = {
      {252, 252, kBlockChunkSize},  // the largest small block: carved from a chunk
      {253, 0, 256},                // the smallest large one: straight to the heap
      {1, 4, kBlockChunkSize},
      {0, 4, kBlockChunkSize},  // served as one unit
      {4, 4, kBlockChunkSize},
      {5, 8, kBlockChunkSize},
      {251, 252, kBlockChunkSize},
      {4096, 0, 4096},
      {4097, 0, 4100},
  };
  for (const Case& c : cases) {
    TestHeap heap;
    BlockAllocator blocks(heap.seam());
    void* p = blocks.allocate(c.bytes);
    ASSERT_NE(p, nullptr) << c.bytes;
    std::memset(p, 0xA5, c.counted ? c.counted : c.bytes);
    EXPECT_EQ(blocks.bytesInUse(), c.counted) << c.bytes;
    EXPECT_EQ(heap.requests, std::vector<uint32_t>{c.heapRequest}) << c.bytes;
    blocks.release(p, c.bytes);
    EXPECT_EQ(blocks.bytesInUse(), 0u) << c.bytes;
    // Only large blocks go back to the system heap; chunks never do.
    EXPECT_EQ(heap.released.size(), c.counted ? 0u : 1u) << c.bytes;
  }
}

TEST(BlockAllocator, ReleasedBlocksAreReusedLastInFirstOutWithinTheirSizeOnly) {
  TestHeap heap;
  BlockAllocator blocks(heap.seam());
  void* a = blocks.allocate(20);
  void* b = blocks.allocate(20);
  void* c = blocks.allocate(20);
  blocks.release(a, 20);
  blocks.release(b, 20);
  EXPECT_EQ(blocks.bytesInUse(), 20u);

  // Other sizes do not take them: one unit smaller, one unit larger.
  void* smaller = blocks.allocate(16);
  void* larger = blocks.allocate(24);
  for (void* p : {smaller, larger}) {
    EXPECT_NE(p, a);
    EXPECT_NE(p, b);
  }
  // Any request that rounds to the same size does, the last released first.
  EXPECT_EQ(blocks.allocate(17), b);
  EXPECT_EQ(blocks.allocate(19), a);
  void* fresh = blocks.allocate(20);
  for (void* p : {a, b, c, smaller, larger}) EXPECT_NE(fresh, p);
  EXPECT_EQ(blocks.bytesInUse(), 4 * 20u + 16 + 24);
  EXPECT_EQ(heap.requests.size(), 1u);  // all from one chunk
}

TEST(BlockAllocator, ChunksAreCarvedInOrderAndANewOneStartsWhenTheRequestDoesNotFit) {
  struct Case {
    uint32_t bytes;
    uint32_t perChunk;  // blocks of that size one chunk holds
  } cases[] = {{252, 32}, {64, 128}, {4, 2048}, {100, 81}};
  for (const Case& c : cases) {
    TestHeap heap;
    BlockAllocator blocks(heap.seam());
    std::vector<uint8_t*> got;
    for (uint32_t i = 0; i <= c.perChunk; ++i) got.push_back(bytesAt(blocks.allocate(c.bytes)));
    ASSERT_EQ(heap.given.size(), 2u) << c.bytes;
    for (uint32_t i = 0; i < c.perChunk; ++i)
      ASSERT_EQ(got[i], bytesAt(heap.given[0]) + i * c.bytes) << c.bytes << " block " << i;
    EXPECT_EQ(got[c.perChunk], bytesAt(heap.given[1])) << c.bytes;
    EXPECT_EQ(blocks.bytesInUse(), (c.perChunk + 1) * c.bytes) << c.bytes;
  }
}

TEST(BlockAllocator, TheTailOfAChunkServesWhatFitsAndIsAbandonedOtherwise) {
  // 32 blocks of 252 leave 128 bytes of the first chunk.
  TestHeap heap;
  BlockAllocator blocks(heap.seam());
  for (int i = 0; i < 32; ++i) blocks.allocate(252);
  uint8_t* tail = bytesAt(heap.given[0]) + 32 * 252;
  EXPECT_EQ(blocks.allocate(128), tail);  // exactly fits
  EXPECT_EQ(heap.given.size(), 1u);

  TestHeap heap2;
  BlockAllocator blocks2(heap2.seam());
  for (int i = 0; i < 32; ++i) blocks2.allocate(252);
  void* beyond = blocks2.allocate(132);  // does not fit in 128
  ASSERT_EQ(heap2.given.size(), 2u);
  EXPECT_EQ(beyond, heap2.given[1]);
  // The 128 bytes left behind are not used for a later request that would fit.
  EXPECT_EQ(blocks2.allocate(64), bytesAt(heap2.given[1]) + 132);
  EXPECT_EQ(heap2.given.size(), 2u);
}

TEST(BlockAllocator, RequestsThatMayFailGetNullWhenTheSystemHeapRefuses) {
  TestHeap heap;
  BlockAllocator blocks(heap.seam());
  for (int i = 0; i < 32; ++i) blocks.allocate(252);
  const uint32_t before = blocks.bytesInUse();
  heap.refuse = true;
  EXPECT_EQ(blocks.allocate(252, true), nullptr);  // needs a new chunk
  EXPECT_EQ(blocks.allocate(300, true), nullptr);  // large
  EXPECT_EQ(blocks.bytesInUse(), before);
  // The refused refill kept the old chunk: its tail still serves.
  EXPECT_EQ(blocks.allocate(128, true), bytesAt(heap.given[0]) + 32 * 252);
  heap.refuse = false;
  EXPECT_NE(blocks.allocate(252, true), nullptr);
}

TEST(BlockAllocator, RequestsWhoseRoundingWouldOverflowAreRefused) {
  TestHeap heap;
  BlockAllocator blocks(heap.seam());
  for (uint32_t bytes : {0xFFFFFFFFu, 0xFFFFFFFEu, 0xFFFFFFFDu})
    EXPECT_EQ(blocks.allocate(bytes, true), nullptr) << bytes;
  EXPECT_TRUE(heap.requests.empty());
  // The largest that rounds is the system heap's to refuse.
  heap.refuse = true;
  EXPECT_EQ(blocks.allocate(0xFFFFFFFCu, true), nullptr);
  EXPECT_EQ(heap.requests, std::vector<uint32_t>{0xFFFFFFFCu});
}

// The process-wide allocator, set up as the Windows entry point sets it up.
class ProcessBlockAllocator : public ::testing::Test {
 protected:
  void SetUp() override { initBlockAllocator(); }
};

TEST_F(ProcessBlockAllocator, UsesTheProcessHeapAndCanBeMadeToRefuse) {
  const uint32_t before = blockAllocatorBytesInUse();
  void* small = allocateBlock(252);
  EXPECT_EQ(blockAllocatorBytesInUse(), before + 252);
  void* large = allocateBlock(253);
  EXPECT_EQ(blockAllocatorBytesInUse(), before + 252);
  EXPECT_TRUE(outOfMemoryReserveHeld());

  TestHeap refusing;
  refusing.refuse = true;
  const SystemHeap real = setBlockAllocatorSystemHeap(refusing.seam());
  EXPECT_EQ(allocateBlock(253, true), nullptr);
  setBlockAllocatorSystemHeap(real);
  EXPECT_EQ(refusing.requests, std::vector<uint32_t>{256});

  releaseBlock(large, 253);
  releaseBlock(small, 252);
  EXPECT_EQ(blockAllocatorBytesInUse(), before);
}

TEST_F(ProcessBlockAllocator, ThreadsNeverShareABlockAndTheCountStaysExact) {
  constexpr int kThreads = 6, kRounds = 20000, kWindow = 24, kHeld = 200;
  struct Held {
    uint8_t* p;
    uint32_t bytes;
  };
  const uint32_t before = blockAllocatorBytesInUse();
  std::atomic<int> damaged{0};
  std::vector<std::vector<Held>> held(kThreads);
  std::vector<uint32_t> heldBytes(kThreads, 0);

  auto work = [&](int t) {
    // Each block is filled with a byte of its own; a block handed to two
    // owners at once shows up as a changed fill.
    uint32_t seed = 12345u + uint32_t(t) * 7919u;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
    auto check = [&](const Held& h) {
      const uint8_t mark = uint8_t(reinterpret_cast<uintptr_t>(h.p) >> 2) ^ uint8_t(t);
      for (uint32_t i = 0; i < h.bytes; ++i)
        if (h.p[i] != mark) return void(++damaged);
    };
    auto take = [&](uint32_t bytes) {
      Held h{bytesAt(allocateBlock(bytes)), bytes};
      std::memset(h.p, uint8_t(reinterpret_cast<uintptr_t>(h.p) >> 2) ^ uint8_t(t), bytes);
      return h;
    };
    std::vector<Held> window;
    for (int r = 0; r < kRounds; ++r) {
      if (window.size() < kWindow && (next() & 1)) {
        window.push_back(take(1 + next() % 300));  // mostly small, some large
      } else if (!window.empty()) {
        const size_t i = next() % window.size();
        check(window[i]);
        releaseBlock(window[i].p, window[i].bytes);
        window[i] = window.back();
        window.pop_back();
      }
    }
    for (const Held& h : window) {
      check(h);
      releaseBlock(h.p, h.bytes);
    }
    // Then hold some, to compare the count with what is known to be out.
    for (int i = 0; i < kHeld; ++i) {
      held[t].push_back(take(next() % 253));
      heldBytes[t] += std::max<uint32_t>(4, (held[t].back().bytes + 3) & ~3u);
    }
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) threads.emplace_back(work, t);
  for (auto& th : threads) th.join();

  EXPECT_EQ(damaged.load(), 0);
  uint32_t out = 0;
  for (uint32_t b : heldBytes) out += b;
  EXPECT_EQ(blockAllocatorBytesInUse(), before + out);

  std::vector<Held> all;
  for (auto& v : held) all.insert(all.end(), v.begin(), v.end());
  std::sort(all.begin(), all.end(), [](const Held& a, const Held& b) { return a.p < b.p; });
  for (size_t i = 1; i < all.size(); ++i)
    ASSERT_GE(all[i].p, all[i - 1].p + std::max<uint32_t>(all[i - 1].bytes, 1))
        << "overlap at " << i;
  for (const Held& h : all) releaseBlock(h.p, h.bytes);
  EXPECT_EQ(blockAllocatorBytesInUse(), before);
}

// Failed-assertion reports, taken by a handler instead of a message box.
std::vector<std::string> gReports;
void keepReport(const char* text) { gReports.push_back(text); }

class Reports : public ProcessBlockAllocator {
 protected:
  void SetUp() override {
    ProcessBlockAllocator::SetUp();
    gReports.clear();
    previous_ = setFailedAssertionHandler(keepReport);
  }
  void TearDown() override { setFailedAssertionHandler(previous_); }
  FailedAssertionHandler previous_ = nullptr;
};

const char kMiddle[] =
    "\nPress OK to Continue\nPress Cancel to Quit.\n\n"
    "Please report what caused this error\nalong with the information below.\n\n ";

TEST_F(Reports, TheReportTextNamesNumberSourceAndLine) {
  EXPECT_EQ(previous_, showFailedAssertionBox);  // the message box by default
  reportFailedAssertion(AssertionSite::DeferredLinkUnresolved);
  ASSERT_EQ(gReports.size(), 1u);
  EXPECT_EQ(gReports[0],
            "Failed Assertion: 4\nPress OK to Continue\nPress Cancel to Quit.\n\n"
            "Please report what caused this error\nalong with the information below.\n\n"
            " RuntimeMain : 449");

  struct Case {
    int16_t number;
    const char* source;
    int32_t line;
    const char* first;  // after "Failed Assertion: "
    const char* last;   // after the blank line and one space
  } cases[] = {
      {1, "dump", 64, "1", "dump : 64"},
      {0, nullptr, 0, "0", " : 0"},  // no source: empty
      {7, "", 12, "7", " : 12"},
      {-1, "x", -5, "-1", "x : -5"},
      {-32768, "min", INT32_MIN, "-32768", "min : -2147483648"},
      {32767, "max", INT32_MAX, "32767", "max : 2147483647"},
      {12, "a%sb%d", 3, "12", "a%sb%d : 3"},  // the source is text, not a format
  };
  for (const Case& c : cases) {
    char text[kFailedAssertionTextSize];
    formatFailedAssertion(text, c.number, c.source, c.line);
    EXPECT_EQ(std::string(text), std::string("Failed Assertion: ") + c.first + kMiddle + c.last)
        << c.number;
  }
}

TEST(FailedAssertionText, IsCutToTheBuffer) {
  const std::string longSource(300, 's');
  char text[kFailedAssertionTextSize + 8];
  std::memset(text, 'Z', sizeof text);
  const int n = formatFailedAssertion(text, 99, longSource.c_str(), 1);
  EXPECT_EQ(n, kFailedAssertionTextSize - 1);
  EXPECT_EQ(text[n], '\0');
  EXPECT_EQ(text[kFailedAssertionTextSize], 'Z');  // nothing written past the buffer
  const std::string head = std::string("Failed Assertion: 99") + kMiddle;
  EXPECT_EQ(std::string(text), head + std::string(size_t(n) - head.size(), 's'));
}

TEST_F(Reports, HandlersCanBeReplacedAndTheDefaultRestored) {
  EXPECT_EQ(setFailedAssertionHandler(nullptr), keepReport);
  EXPECT_EQ(setFailedAssertionHandler(keepReport), showFailedAssertionBox);
}

uint32_t* prefixOf(void* record) { return static_cast<uint32_t*>(record) - 2; }

TEST_F(Reports, AGuardedRecordCarriesItsSizeAndALiveGuardUntilReleased) {
  const uint32_t before = blockAllocatorBytesInUse();
  void* record = allocateGuarded(20);
  EXPECT_EQ(blockAllocatorBytesInUse(), before + 28);
  EXPECT_EQ(prefixOf(record)[0], 20u);
  EXPECT_EQ(prefixOf(record)[1], kGuardLive);
  std::memset(record, 0x5A, 20);
  releaseGuarded(record);
  EXPECT_EQ(blockAllocatorBytesInUse(), before);
  EXPECT_EQ(prefixOf(record)[1], kGuardReleased);
  EXPECT_TRUE(gReports.empty());
  // The block went back to its size's list.
  void* again = allocateBlock(28);
  EXPECT_EQ(again, prefixOf(record));
  releaseBlock(again, 28);
}

TEST_F(Reports, ReleasingWithoutALiveGuardReportsAndReleasesNothing) {
  struct Case {
    const char* what;
    void (*spoil)(void* record);
  } cases[] = {
      {"released twice", [](void* record) { releaseGuarded(record); }},
      {"guard overwritten", [](void* record) { prefixOf(record)[1] = 0x12345678; }},
  };
  for (const Case& c : cases) {
    void* record = allocateGuarded(36);
    c.spoil(record);
    gReports.clear();
    const uint32_t before = blockAllocatorBytesInUse();
    releaseGuarded(record);
    EXPECT_EQ(blockAllocatorBytesInUse(), before) << c.what;
    ASSERT_EQ(gReports.size(), 1u) << c.what;
    EXPECT_EQ(gReports[0], std::string("Failed Assertion: 1") + kMiddle + "dump : 64") << c.what;
    if (prefixOf(record)[1] != kGuardReleased) {  // still out: mend it and give it back
      prefixOf(record)[1] = kGuardLive;
      releaseGuarded(record);
    }
    // Had the block gone back twice, the next two of its size would be one.
    void* first = allocateBlock(44);
    void* second = allocateBlock(44);
    EXPECT_NE(first, second) << c.what;
    releaseBlock(first, 44);
    releaseBlock(second, 44);
  }
}

}  // namespace
}  // namespace quil
