// The cache of pages read from or made for one database file. It is bounded:
// clean pages nobody holds are kept in least-recently-used order and the
// oldest are dropped when more than the limit are cached. Dirty pages stay
// until their transaction ends (nothing reaches the file before commit) and
// pinned pages stay while someone holds them. Lookup is a hash whose bucket
// count grows with the number of cached pages, so it stays O(1).
#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "page_format.h"

namespace quil::db {

// CachedPage::orderedUnder of an interior page whose separators are in order.
constexpr uint64_t kInteriorOrder = ~uint64_t(0);

struct CachedPage {
  uint8_t* bytes = nullptr;      // kPageSize bytes
  uint8_t* committed = nullptr;  // the committed contents while the page is dirty and in the file
  uint32_t number = 0;
  uint32_t pins = 0;
  bool dirty = false;
  bool orphan = false;  // dropped while pinned: freed at the last unpin
  // Offsets of the records in the page, built on demand and dropped whenever
  // records move.
  std::vector<uint16_t> recordOffsets;
  bool recordOffsetsValid = false;
  // The key rule (KeyRule::identity) under which the records were found in
  // order, kInteriorOrder for an interior page whose separators were; 0 when
  // not known. And for a leaf, the separators its keys were last found
  // between under the rule `boundsUnder` names (an empty `checkedHigh` with
  // `checkedHighOpen` for none). Both are dropped whenever records move; an
  // insertion at the place a search under that rule found keeps them.
  uint64_t orderedUnder = 0;
  uint64_t boundsUnder = 0;
  std::vector<uint8_t> checkedLow, checkedHigh;
  bool checkedHighOpen = false;

  CachedPage* hashNext = nullptr;
  CachedPage* lruOlder = nullptr;
  CachedPage* lruNewer = nullptr;
  bool inLru = false;

  uint32_t used() const { return readBE16(bytes + kPageUsed); }
  uint32_t kind() const { return readBE32(bytes + kPageKind); }
  void recordsMoved() {
    recordOffsetsValid = false;
    forgetKeyChecks();
  }
  void forgetKeyChecks() { orderedUnder = boundsUnder = 0; }
  // Keeps the offsets in step with a record of `length` bytes put in at
  // `position` (the records from there on move up).
  void recordInserted(uint32_t position, uint32_t length) {
    if (!recordOffsetsValid) return;
    size_t i = recordOffsets.size();
    while (i > 0 && recordOffsets[i - 1] >= position) {
      recordOffsets[i - 1] = uint16_t(recordOffsets[i - 1] + length);
      --i;
    }
    recordOffsets.insert(recordOffsets.begin() + long(i), uint16_t(position));
  }
};

class PageCache {
 public:
  explicit PageCache(uint32_t cleanLimit);
  ~PageCache();
  PageCache(const PageCache&) = delete;
  PageCache& operator=(const PageCache&) = delete;

  CachedPage* find(uint32_t number) const;
  // A new page entry for `number` (not yet filled), pinned once.
  CachedPage* add(uint32_t number);
  // Forgets a page; a pinned one is freed at its last unpin.
  void drop(CachedPage* page);

  void pin(CachedPage* page);
  void unpin(CachedPage* page);
  void setDirty(CachedPage* page);
  void setClean(CachedPage* page);

  // Drops the oldest clean unpinned pages while more than the limit are cached.
  void trim();

  // What a clean page dropped from the cache was found in order under
  // (CachedPage::orderedUnder), for when it is read back: it is then as it
  // was, since clean pages are as in the file and only this cache writes it.
  // Forgotten when a page is dropped for another reason (a failed read, a
  // page made in a transaction rolled back).
  uint64_t orderWhenDropped(uint32_t number) const {
    return number < droppedOrder_.size() ? droppedOrder_[number] : 0;
  }

  // A spare page buffer for committed copies, and its return.
  uint8_t* takeBuffer();
  void giveBuffer(uint8_t* buffer);

  uint32_t size() const { return count_; }
  uint32_t bucketCount() const { return uint32_t(buckets_.size()); }
  uint32_t limit() const { return limit_; }

 private:
  uint32_t bucketOf(uint32_t number) const { return (number * 2654435761u) >> shift_; }
  void unlinkHash(CachedPage* page);
  void lruAppend(CachedPage* page);
  void lruRemove(CachedPage* page);
  void destroy(CachedPage* page);
  void grow();

  std::vector<CachedPage*> buckets_;
  uint32_t shift_;
  uint32_t count_ = 0;
  uint32_t limit_;
  CachedPage* lruOldest_ = nullptr;
  CachedPage* lruNewest_ = nullptr;
  std::vector<uint8_t*> spare_;
  std::vector<uint64_t> droppedOrder_;     // by page number
  std::vector<CachedPage*> spareEntries_;  // kept for reuse with their vectors' room
};

// A pin on a cached page; releasing it (or destroying it) unpins the page.
class PageRef {
 public:
  PageRef() = default;
  PageRef(PageCache* cache, CachedPage* page) : cache_(cache), page_(page) {}
  PageRef(const PageRef& other) : cache_(other.cache_), page_(other.page_) {
    if (page_) cache_->pin(page_);
  }
  PageRef(PageRef&& other) noexcept : cache_(other.cache_), page_(other.page_) {
    other.page_ = nullptr;
  }
  PageRef& operator=(PageRef other) noexcept {
    std::swap(cache_, other.cache_);
    std::swap(page_, other.page_);
    return *this;
  }
  ~PageRef() { release(); }

  void release() {
    if (page_) cache_->unpin(page_);
    page_ = nullptr;
  }
  explicit operator bool() const { return page_ != nullptr; }
  CachedPage* page() const { return page_; }
  uint8_t* bytes() const { return page_->bytes; }
  uint32_t number() const { return page_->number; }

 private:
  PageCache* cache_ = nullptr;
  CachedPage* page_ = nullptr;
};

}  // namespace quil::db
