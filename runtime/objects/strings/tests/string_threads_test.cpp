// Strings made and freed by several threads at once: every string keeps
// its own bytes, and the live string count and the allocator's bytes in use
// come out exact, also when strings are freed by another thread than the
// one that made them and after the making threads have ended.
#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/string_test_support.h"

namespace quil::testing {
namespace {

using StringThreadsTest = StringTest;

// What a string of n bytes takes from the allocator's small blocks: the
// record and buffer in one block, rounded to whole units; nothing when the
// block is large (it passes through to the system heap).
uint32_t smallBytesOf(int32_t n) {
  const uint32_t block = uint32_t(sizeof(StringRecord)) + uint32_t(n) + 2;
  return block > kSmallBlockLimit ? 0 : (block + kBlockUnit - 1) / kBlockUnit * kBlockUnit;
}

// Every byte of a thread's string is the thread's mark: a block handed to
// two owners at once shows up as another thread's byte.
uint8_t markOf(int thread) { return uint8_t('A' + thread); }

bool intact(StringRecord* s, int thread) {
  const uint8_t* b = stringBytes(s);
  return std::all_of(b, b + stringLength(s), [&](uint8_t c) { return c == markOf(thread); });
}

TEST_F(StringThreadsTest, LiveTotalsStayExactWhenThreadsMakeAndFreeStringsAtOnce) {
  constexpr int kThreads = 4, kRounds = 20000, kWindow = 32, kHeld = 300;
  const int32_t stringsBefore = liveStringCount();
  const uint32_t bytesBefore = blockAllocatorBytesInUse();
  std::atomic<int> damaged{0};
  std::vector<std::vector<StringRecord*>> held(kThreads);
  std::vector<uint32_t> heldBytes(kThreads, 0);

  auto work = [&](int t) {
    uint32_t seed = 2166136261u ^ uint32_t(t);
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
    auto make = [&] {
      // Mostly small strings, some past the small blocks.
      const int32_t n = int32_t(1 + next() % 300);
      const std::string text(size_t(n), char(markOf(t)));
      return newString(text.data(), n);
    };
    std::vector<StringRecord*> window;
    for (int r = 0; r < kRounds; ++r) {
      if (window.size() < kWindow && (next() & 1)) {
        window.push_back(make());
      } else if (!window.empty()) {
        const size_t i = next() % window.size();
        if (!intact(window[i], t)) ++damaged;
        unlockString(window[i]);
        window[i] = window.back();
        window.pop_back();
      }
    }
    for (StringRecord* s : window) unlockString(s);
    for (int i = 0; i < kHeld; ++i) {
      held[t].push_back(make());
      heldBytes[t] += smallBytesOf(stringLength(held[t].back()));
    }
  };
  std::vector<std::thread> makers;
  for (int t = 0; t < kThreads; ++t) makers.emplace_back(work, t);
  for (auto& th : makers) th.join();

  EXPECT_EQ(damaged.load(), 0);
  uint32_t out = 0;
  for (uint32_t b : heldBytes) out += b;
  EXPECT_EQ(liveStringCount(), stringsBefore + kThreads * kHeld);
  EXPECT_EQ(blockAllocatorBytesInUse(), bytesBefore + out);

  // New threads free what the ended ones made, each another thread's.
  std::vector<std::thread> freers;
  for (int t = 0; t < kThreads; ++t)
    freers.emplace_back([&, t] {
      const int owner = (t + 1) % kThreads;
      for (StringRecord* s : held[owner]) {
        if (!intact(s, owner)) ++damaged;
        unlockString(s);
      }
    });
  for (auto& th : freers) th.join();
  EXPECT_EQ(damaged.load(), 0);
  EXPECT_EQ(liveStringCount(), stringsBefore);
  EXPECT_EQ(blockAllocatorBytesInUse(), bytesBefore);
}

}  // namespace
}  // namespace quil::testing
