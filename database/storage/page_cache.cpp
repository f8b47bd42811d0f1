/*
 * Caches database pages in a chained hash table keyed by page number, with an LRU list of the
 * pages that may be evicted. Only pages that are unpinned and clean sit in that list, so pin,
 * unpin, setDirty and setClean move a page in and out of it. trim evicts from the oldest end
 * whenever the count is over the limit. Page buffers and entries are recycled through spare lists
 * of up to 64 each. When an evicted page carries an order value, or already has a slot,
 * droppedOrder_ records that value.
 */
#include "page_cache.h"

#include <utility>

namespace quil::db {

namespace {
constexpr uint32_t kInitialBucketBits = 6;
}

// Starts with 64 buckets and shift_ at 32 minus the bucket bits; the clean limit is raised to at
// least 8.
PageCache::PageCache(uint32_t cleanLimit)
    : buckets_(size_t(1) << kInitialBucketBits, nullptr),
      shift_(32 - kInitialBucketBits),
      limit_(cleanLimit < 8 ? 8 : cleanLimit) {}

PageCache::~PageCache() {
  for (CachedPage* head : buckets_) {
    while (head) {
      CachedPage* next = head->hashNext;
      destroy(head);
      head = next;
    }
  }
  for (uint8_t* b : spare_) delete[] b;
  for (CachedPage* entry : spareEntries_) delete entry;
}

CachedPage* PageCache::find(uint32_t number) const {
  for (CachedPage* p = buckets_[bucketOf(number)]; p; p = p->hashNext)
    if (p->number == number) return p;
  return nullptr;
}

CachedPage* PageCache::add(uint32_t number) {
  // Doubles the table when pages reach the bucket count; for example, adding the 65th page grows
  // 64 buckets to 128.
  if (count_ >= buckets_.size()) grow();
  CachedPage* page;
  if (spareEntries_.empty()) {
    page = new CachedPage;
  } else {
    page = spareEntries_.back();
    spareEntries_.pop_back();
  }
  // A recycled buffer still holds its previous page's bytes.
  page->bytes = takeBuffer();
  page->number = number;
  // A new page starts pinned and outside the LRU list, so it cannot be evicted until its caller
  // unpins it.
  page->pins = 1;
  CachedPage*& head = buckets_[bucketOf(number)];
  page->hashNext = head;
  head = page;
  ++count_;
  return page;
}

void PageCache::grow() {
  std::vector<CachedPage*> old;
  old.swap(buckets_);
  buckets_.assign(old.size() * 2, nullptr);
  // Each doubling lowers shift_ by one, and every chain is rehashed into the new buckets.
  --shift_;
  for (CachedPage* head : old) {
    while (head) {
      CachedPage* next = head->hashNext;
      CachedPage*& to = buckets_[bucketOf(head->number)];
      head->hashNext = to;
      to = head;
      head = next;
    }
  }
}

void PageCache::unlinkHash(CachedPage* page) {
  // Walking a pointer to each link unlinks the head and later entries alike; the count drops only
  // when the page is found.
  for (CachedPage** at = &buckets_[bucketOf(page->number)]; *at; at = &(*at)->hashNext) {
    if (*at == page) {
      *at = page->hashNext;
      page->hashNext = nullptr;
      --count_;
      return;
    }
  }
}

void PageCache::destroy(CachedPage* page) {
  giveBuffer(page->bytes);
  if (page->committed) giveBuffer(page->committed);
  if (spareEntries_.size() >= 64) {
    delete page;
    return;
  }
  // A fresh entry that keeps the room its vectors had.
  CachedPage fresh;
  fresh.recordOffsets.swap(page->recordOffsets);
  fresh.checkedLow.swap(page->checkedLow);
  fresh.checkedHigh.swap(page->checkedHigh);
  fresh.recordOffsets.clear();
  *page = std::move(fresh);
  spareEntries_.push_back(page);
}

void PageCache::drop(CachedPage* page) {
  // Dropping forgets any order recorded for this page number.
  if (page->number < droppedOrder_.size()) droppedOrder_[page->number] = 0;
  if (page->inLru) lruRemove(page);
  unlinkHash(page);
  // A pinned page leaves the table but lives on as an orphan until its last unpin destroys it.
  if (page->pins > 0)
    page->orphan = true;
  else
    destroy(page);
}

void PageCache::pin(CachedPage* page) {
  if (page->inLru) lruRemove(page);
  ++page->pins;
}

void PageCache::unpin(CachedPage* page) {
  // Only the last unpin acts. A dirty page stays out of the LRU list until setClean puts it back.
  if (--page->pins > 0) return;
  if (page->orphan) {
    destroy(page);
    return;
  }
  if (!page->dirty) {
    lruAppend(page);
    trim();
  }
}

void PageCache::setDirty(CachedPage* page) {
  if (page->inLru) lruRemove(page);
  page->dirty = true;
}

void PageCache::setClean(CachedPage* page) {
  page->dirty = false;
  // Puts the page back as evictable but does not trim; the next unpin does.
  if (page->pins == 0 && !page->inLru) lruAppend(page);
}

void PageCache::trim() {
  // Stops when nothing is evictable, even while the cache is still over its limit.
  while (count_ > limit_ && lruOldest_) {
    CachedPage* victim = lruOldest_;
    // The victim's order is kept when it is nonzero, or when a slot for its number exists, so an
    // older value there is overwritten.
    if (victim->orderedUnder != 0 || victim->number < droppedOrder_.size()) {
      if (victim->number >= droppedOrder_.size())
        droppedOrder_.resize(size_t(victim->number) + 1, 0);
      droppedOrder_[victim->number] = victim->orderedUnder;
    }
    lruRemove(victim);
    unlinkHash(victim);
    destroy(victim);
  }
}

void PageCache::lruAppend(CachedPage* page) {
  page->lruOlder = lruNewest_;
  page->lruNewer = nullptr;
  if (lruNewest_)
    lruNewest_->lruNewer = page;
  else
    lruOldest_ = page;
  lruNewest_ = page;
  page->inLru = true;
}

void PageCache::lruRemove(CachedPage* page) {
  if (page->lruOlder)
    page->lruOlder->lruNewer = page->lruNewer;
  else
    lruOldest_ = page->lruNewer;
  if (page->lruNewer)
    page->lruNewer->lruOlder = page->lruOlder;
  else
    lruNewest_ = page->lruOlder;
  page->lruOlder = page->lruNewer = nullptr;
  page->inLru = false;
}

uint8_t* PageCache::takeBuffer() {
  // Reuses a spare buffer when one exists and allocates only otherwise.
  if (!spare_.empty()) {
    uint8_t* b = spare_.back();
    spare_.pop_back();
    return b;
  }
  return new uint8_t[kPageSize];
}

void PageCache::giveBuffer(uint8_t* buffer) {
  // A few spares save allocations in busy transactions; the rest go back.
  if (spare_.size() < 64)
    spare_.push_back(buffer);
  else
    delete[] buffer;
}

}  // namespace quil::db
