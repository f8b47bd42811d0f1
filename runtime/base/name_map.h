// A map from names to values that ignores letter case through the run-time's
// fold table: 256 buckets chosen by a hash over the folded bytes. The class
// registry, the plug-in resolver and each window's control dictionary use it.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "case_fold.h"

namespace quil {

template <class Value>
class NameMap {
 public:
  // Adds an entry; an existing entry of the same name stays in front.
  void add(const std::string& name, Value value) {
    buckets_[bucket(name.data(), name.size())].push_back(Entry{name, value});
  }

  // The first entry added under that name, or `missing`.
  Value find(const char* name, size_t length, Value missing = Value()) const {
    for (const Entry& e : buckets_[bucket(name, length)])
      if (equalFolded(e.name.data(), e.name.size(), name, length)) return e.value;
    return missing;
  }
  Value find(const char* name, Value missing = Value()) const {
    return find(name, std::strlen(name), missing);
  }

 private:
  struct Entry {
    std::string name;
    Value value;
  };

  static uint8_t bucket(const char* s, size_t n) {
    uint32_t h = 0;
    for (size_t i = 0; i < n; ++i) h = h * 31 + foldCase(uint8_t(s[i]));
    return uint8_t(h ^ (h >> 8) ^ (h >> 16));
  }

  std::vector<Entry> buckets_[256];
};

}  // namespace quil
