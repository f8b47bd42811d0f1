#include "tree_check.h"

#include <cstring>

#include "record_format.h"

namespace quil::db {
namespace {

uint32_t tagOf(const CachedPage* page) { return readBE32(page->bytes + kPageTag); }

uint32_t childOf(const CachedPage* page, uint32_t offset) {
  return readBE32(page->bytes + offset + kInteriorChild);
}

// The offset of the page's last record (the page has records).
uint32_t lastRecord(const CachedPage* page) {
  if (page->recordOffsetsValid) return page->recordOffsets.back();
  const uint32_t end = kPageHeaderSize + page->used();
  uint32_t at = kPageHeaderSize;
  while (at + recordLength(page->bytes + at) < end) at += recordLength(page->bytes + at);
  return at;
}

// compareKeys, with short keys (numbers, identifiers) compared here rather
// than by a call: these compares run at every page a search passes.
int order(const uint8_t* a, size_t aLength, const uint8_t* b, size_t bLength) {
  const size_t common = aLength < bLength ? aLength : bLength;
  if (common > 16) return compareKeys(a, aLength, b, bLength);
  for (size_t i = 0; i < common; ++i)
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  return aLength < bLength ? -1 : aLength > bLength ? 1 : 0;
}

// Whether `key` may end a page whose keys must stay below `bounds.high` (or
// reach it, where keys may repeat).
bool belowHigh(const KeyRule& rule, const KeyBounds& bounds, const uint8_t* key, size_t length) {
  if (!bounds.high) return true;
  const int o = order(key, length, bounds.high, bounds.highLength);
  return rule.keysUnique() ? o < 0 : o <= 0;
}

bool aboveLow(const KeyBounds& bounds, const uint8_t* key, size_t length) {
  return !bounds.low || order(key, length, bounds.low, bounds.lowLength) >= 0;
}

// Whether `kept` holds `bytes`, short ones compared here.
bool same(const std::vector<uint8_t>& kept, const uint8_t* bytes, uint32_t length) {
  if (kept.size() != length) return false;
  if (length > 16) return std::memcmp(kept.data(), bytes, length) == 0;
  for (uint32_t i = 0; i < length; ++i)
    if (kept[i] != bytes[i]) return false;
  return true;
}

// A leaf remembers the bounds it was last found within: met again between
// the same separators, under the same rule, it holds.
bool boundsKnownToHold(const CachedPage* page, uint64_t identity, const KeyBounds& bounds) {
  return page->boundsUnder == identity && bounds.low &&
         same(page->checkedLow, bounds.low, bounds.lowLength) &&
         page->checkedHighOpen == !bounds.high &&
         (!bounds.high || same(page->checkedHigh, bounds.high, bounds.highLength));
}

void rememberBounds(CachedPage* page, uint64_t identity, const KeyBounds& bounds) {
  if (!bounds.low || identity == 0) return;
  page->checkedLow.assign(bounds.low, bounds.low + bounds.lowLength);
  page->checkedHigh.assign(bounds.high, bounds.high + (bounds.high ? bounds.highLength : 0));
  page->checkedHighOpen = !bounds.high;
  page->boundsUnder = identity;
}

StorageError checkInterior(CachedPage* page, const KeyRule& rule, const KeyBounds& bounds,
                           SearchKeys& keys) {
  if (page->orderedUnder != kInteriorOrder) {
    const StorageError e = checkKeyOrder(page, rule, keys);
    if (e != StorageError::kNone) return e;
  }
  uint32_t firstLength, lastLength;
  const uint8_t* first = separatorOf(page->bytes + kPageHeaderSize, &firstLength);
  const uint8_t* last = separatorOf(page->bytes + lastRecord(page), &lastLength);
  return aboveLow(bounds, first, firstLength) && belowHigh(rule, bounds, last, lastLength)
             ? StorageError::kNone
             : StorageError::kDamaged;
}

// The key of a leaf record as bytes: where the rule keeps it in the record,
// those bytes; otherwise built into `buffer`.
struct KeyBytes {
  const uint8_t* data = nullptr;
  size_t size = 0;
};

StorageError keyOf(const KeyRule& rule, const uint8_t* record, Key& buffer, KeyBytes* out) {
  if (const uint8_t* stored = rule.storedKey(record)) {
    *out = {stored, 4};
    return StorageError::kNone;
  }
  const StorageError e = rule.leafKey(record, buffer);
  *out = {buffer.data(), buffer.size()};
  return e;
}

// A leaf whose order is known: its first and last keys against the bounds.
StorageError checkLeafBounds(CachedPage* page, const KeyRule& rule, uint64_t identity,
                             const KeyBounds& bounds, Key& buffer) {
  KeyBytes key;
  StorageError e = keyOf(rule, page->bytes + kPageHeaderSize, buffer, &key);
  if (e != StorageError::kNone) return e;
  if (!aboveLow(bounds, key.data, key.size)) return StorageError::kDamaged;
  e = keyOf(rule, page->bytes + lastRecord(page), buffer, &key);
  if (e != StorageError::kNone) return e;
  if (!belowHigh(rule, bounds, key.data, key.size)) return StorageError::kDamaged;
  rememberBounds(page, identity, bounds);
  return StorageError::kNone;
}

// A leaf met for the first time under this rule: its order and bounds (none
// when empty) in one pass over its keys.
StorageError checkLeafKeys(CachedPage* page, const KeyRule& rule, uint64_t identity,
                           const KeyBounds& bounds, SearchKeys& keys) {
  const int worst = rule.keysUnique() ? 0 : 1;  // the least order allowed between neighbours
  const uint32_t end = kPageHeaderSize + page->used();
  KeyBytes before, key;
  for (uint32_t at = kPageHeaderSize; at < end; at += recordLength(page->bytes + at)) {
    // Built keys take turns in the two buffers, so that the one before stays.
    const StorageError e = keyOf(rule, page->bytes + at, keys.key, &key);
    if (e != StorageError::kNone) return e;
    if (at == kPageHeaderSize ? !aboveLow(bounds, key.data, key.size)
                              : order(before.data, before.size, key.data, key.size) >= worst)
      return StorageError::kDamaged;
    before = key;
    if (before.data == keys.key.data()) keys.spare.swap(keys.key);
  }
  if (end > kPageHeaderSize && !belowHigh(rule, bounds, before.data, before.size))
    return StorageError::kDamaged;
  page->orderedUnder = identity;
  rememberBounds(page, identity, bounds);
  return StorageError::kNone;
}

}  // namespace

StorageError readLevelTagsFromPages(DatabaseFile& db, Tree& tree) {
  std::vector<uint32_t> tags;
  for (uint32_t number = tree.root;;) {
    if (tags.size() >= kMaxTreeDepth) return StorageError::kDamaged;
    PageRef page;
    const StorageError e = db.getPage(number, &page);
    if (e != StorageError::kNone) return e;
    const CachedPage* p = page.page();
    if (tagOf(p) != number) return StorageError::kDamaged;
    tags.push_back(number);
    if (p->kind() == tree.leafKind) break;
    if (p->kind() != kInteriorNode || p->used() == 0) return StorageError::kDamaged;
    number = childOf(p, kPageHeaderSize);
  }
  tree.levelTags = std::move(tags);
  // Every level ends with a page of the same tag and kind.
  uint32_t number = tree.root;
  for (size_t depth = 0; depth < tree.levelTags.size(); ++depth) {
    PageRef page;
    StorageError e = db.getPage(number, &page);
    if (e == StorageError::kNone) e = checkLevel(tree, page.page(), depth);
    if (e != StorageError::kNone) {
      tree.levelTags.clear();
      return e;
    }
    if (page.page()->kind() == kInteriorNode)
      number = childOf(page.page(), lastRecord(page.page()));
  }
  return StorageError::kNone;
}

void narrowBounds(KeyBounds* bounds, const CachedPage* page, uint32_t offset) {
  bounds->low = separatorOf(page->bytes + offset, &bounds->lowLength);
  const uint32_t next = offset + recordLength(page->bytes + offset);
  if (next < kPageHeaderSize + page->used())
    bounds->high = separatorOf(page->bytes + next, &bounds->highLength);
}

KeyBounds boundsBelow(const Path& path) {
  KeyBounds bounds;
  for (const PathLevel& level : path) narrowBounds(&bounds, level.page.page(), level.offset);
  return bounds;
}

StorageError checkKeyOrder(CachedPage* page, const KeyRule& rule, SearchKeys& keys) {
  if (page->kind() != kInteriorNode) {
    const uint64_t identity = rule.identity();
    if (identity != 0 && page->orderedUnder == identity) return StorageError::kNone;
    return checkLeafKeys(page, rule, identity, KeyBounds(), keys);
  }
  if (page->orderedUnder == kInteriorOrder) return StorageError::kNone;
  const uint32_t end = kPageHeaderSize + page->used();
  const uint8_t* before = nullptr;
  uint32_t beforeLength = 0;
  for (uint32_t at = kPageHeaderSize; at < end; at += recordLength(page->bytes + at)) {
    uint32_t length;
    const uint8_t* separator = separatorOf(page->bytes + at, &length);
    if (before && order(before, beforeLength, separator, length) > 0) return StorageError::kDamaged;
    before = separator;
    beforeLength = length;
  }
  page->orderedUnder = kInteriorOrder;
  return StorageError::kNone;
}

StorageError checkPathPage(const Tree& tree, const KeyRule& rule, size_t depth, CachedPage* page,
                           const KeyBounds& bounds, SearchKeys& keys) {
  const StorageError e = checkLevel(tree, page, depth);
  if (e != StorageError::kNone) return e;
  if (page->kind() == kInteriorNode) return checkInterior(page, rule, bounds, keys);
  if (page->used() == 0) return StorageError::kNone;
  const uint64_t identity = rule.identity();
  if (identity == 0 || page->orderedUnder != identity)
    return checkLeafKeys(page, rule, identity, bounds, keys);
  if (!bounds.low || boundsKnownToHold(page, identity, bounds)) return StorageError::kNone;
  return checkLeafBounds(page, rule, identity, bounds, keys.key);
}

StorageError checkLeafBefore(DatabaseFile& db, const Tree& tree, const KeyRule& rule,
                             const Path& path, const Key& key, SearchKeys& keys) {
  // The deepest level that did not follow its page's first entry; there is
  // none on the way to the tree's first leaf.
  size_t depth = path.size() - 1;
  do {
    if (depth == 0) return StorageError::kNone;
    --depth;
  } while (path[depth].offset == kPageHeaderSize);
  const CachedPage* page = path[depth].page.page();
  uint32_t entry = kPageHeaderSize;
  while (entry + recordLength(page->bytes + entry) < path[depth].offset)
    entry += recordLength(page->bytes + entry);
  // Down the last entries from the entry before to the leaf before.
  uint32_t number = childOf(page, entry);
  for (++depth; depth < path.size(); ++depth) {
    PageRef below;
    StorageError e = db.getPage(number, &below);
    if (e == StorageError::kNone) e = checkLevel(tree, below.page(), depth);
    if (e != StorageError::kNone) return e;
    CachedPage* p = below.page();
    if (p->kind() == kInteriorNode) {
      number = childOf(p, lastRecord(p));
      continue;
    }
    if (p->used() == 0) return StorageError::kNone;
    e = checkKeyOrder(p, rule, keys);
    if (e == StorageError::kNone) e = rule.leafKey(p->bytes + lastRecord(p), keys.key);
    if (e != StorageError::kNone) return e;
    return compareKeys(keys.key.data(), keys.key.size(), key.data(), key.size()) < 0
               ? StorageError::kNone
               : StorageError::kDamaged;
  }
  return StorageError::kNone;
}

}  // namespace quil::db
