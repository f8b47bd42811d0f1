/*
 * Keeps controls in a vector in insertion order, plus 256 buckets of positions into it. Insert and
 * find hash the key, scan that key's bucket and confirm a match by the full hash, then by folded
 * comparison.
 */
#include "control_dictionary.h"

#include "runtime/base/case_fold.h"
#include "runtime/core/object_model.h"

namespace quil {

ControlDictionary::~ControlDictionary() { clear(); }

uint32_t ControlDictionary::hash(const char* key, size_t length) {
  uint32_t h = 0;
  // Each step shifts the earlier bytes two bits left, so the bucket (the low 8 bits) depends only
  // on the key's last four bytes.
  for (size_t i = 0; i < length; ++i) h = foldCase(uint8_t(key[i])) ^ (h << 2);
  return h;
}

void ControlDictionary::insert(const std::string& key, Object* control) {
  const uint32_t h = hash(key.data(), key.size());
  // Locking the new control before releasing the old one keeps a control that is re-inserted under
  // its own key alive.
  lockObject(control);
  for (int32_t i : buckets_[h & 0xFF]) {
    Entry& e = entries_[size_t(i)];
    if (e.hash == h && equalFolded(e.key.data(), e.key.size(), key.data(), key.size())) {
      Object* old = e.control;
      e.control = control;
      unlockObject(old);
      return;
    }
  }
  buckets_[h & 0xFF].push_back(int32_t(entries_.size()));
  entries_.push_back({key, h, control});
}

Object* ControlDictionary::find(const char* key, size_t length) const {
  const uint32_t h = hash(key, length);
  for (int32_t i : buckets_[h & 0xFF]) {
    const Entry& e = entries_[size_t(i)];
    if (e.hash == h && equalFolded(e.key.data(), e.key.size(), key, length)) return e.control;
  }
  return nullptr;
}

void ControlDictionary::clear() {
  std::vector<Entry> entries;
  // Entries are moved out first, so any code run by a release sees an empty dictionary.
  entries.swap(entries_);
  for (auto& b : buckets_) b.clear();
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) unlockObject(it->control);
}

}  // namespace quil
