// A window's controls by key: the Name, Name + "$" + index for a member of a
// control array, Name + "*" + a number for a clone outside arrays. Keys
// compare and hash through the run-time's one fold table (hash = folded byte
// xor (hash << 2), 256 buckets), so keys that compare equal always meet in
// one bucket. Iteration follows insertion order: that is the control order
// of the window. The dictionary holds one reference to each control.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/core/class_record.h"

namespace quil {

class ControlDictionary {
 public:
  ControlDictionary() = default;
  ~ControlDictionary();
  ControlDictionary(const ControlDictionary&) = delete;
  ControlDictionary& operator=(const ControlDictionary&) = delete;

  // Takes a reference to the control. An existing key keeps its place in
  // the order and releases the control it held.
  void insert(const std::string& key, Object* control);
  Object* find(const char* key, size_t length) const;
  bool contains(const std::string& key) const { return find(key.data(), key.size()) != nullptr; }

  int32_t count() const { return int32_t(entries_.size()); }
  Object* at(int32_t position) const {
    return position >= 0 && position < count() ? entries_[size_t(position)].control : nullptr;
  }
  // Releases every control, newest first, and empties the dictionary.
  void clear();

  static uint32_t hash(const char* key, size_t length);

 private:
  struct Entry {
    std::string key;
    uint32_t hash;
    Object* control;
  };
  std::vector<Entry> entries_;
  std::vector<int32_t> buckets_[256];  // positions in entries_
};

}  // namespace quil
