#include "entry_table.h"

#include <cstring>
#include <vector>

#include "runtime/base/case_fold.h"
#include "runtime/core/entry_points.h"

namespace quil {

namespace {
#define QUIL_ENTRY(result, name, params) +1
constexpr size_t kFilledRows = 0
#include "tools/sdk/entry_points.def"
    ;
#undef QUIL_ENTRY
static_assert(kFilledRows <= kEntryTableRows, "more entry points than table rows");
}  // namespace

// Rows past the filled ones stay zero: empty rows.
const EntryRow kEntryTable[kEntryTableRows] = {
#define QUIL_ENTRY(result, name, params) {#name, reinterpret_cast<void*>(&name), 0, 0},
#include "tools/sdk/entry_points.def"
#undef QUIL_ENTRY
};

namespace {

// Linking looks up one name per distinct routine the application calls; a
// whole table's worth of names scanned row by row would cost a million
// comparisons. A hash index over the folded names keeps each lookup short
// while answering exactly as the ordered scan would (first row wins).
class EntryIndex {
 public:
  EntryIndex() : buckets_(kBuckets, -1), next_(kEntryTableRows, -1) {
    // Insert from the last row to the first so that each bucket chain lists
    // rows in table order.
    for (size_t i = kEntryTableRows; i-- > 0;) {
      const char* name = kEntryTable[i].name;
      if (!name) continue;
      const uint32_t b = hash(name, std::strlen(name)) % kBuckets;
      next_[i] = buckets_[b];
      buckets_[b] = int32_t(i);
    }
  }

  const EntryRow* find(const char* name, size_t length) const {
    const uint32_t b = hash(name, length) % kBuckets;
    for (int32_t i = buckets_[b]; i >= 0; i = next_[i]) {
      const char* rowName = kEntryTable[i].name;
      if (equalFolded(rowName, std::strlen(rowName), name, length)) return &kEntryTable[i];
    }
    return nullptr;
  }

 private:
  static constexpr uint32_t kBuckets = 2048;

  static uint32_t hash(const char* s, size_t n) {
    uint32_t h = 2166136261u;  // FNV-1a over folded bytes
    for (size_t i = 0; i < n; ++i) h = (h ^ foldCase(uint8_t(s[i]))) * 16777619u;
    return h;
  }

  std::vector<int32_t> buckets_;
  std::vector<int32_t> next_;
};

}  // namespace

const EntryRow* findEntryPoint(const char* name, size_t length) {
  static const EntryIndex index;  // built on first use, once per process
  return index.find(name, length);
}

}  // namespace quil
