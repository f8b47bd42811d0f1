// A set of page numbers that allocates nothing once it has grown and empties
// in the time its members took to add: for a cursor that notes the leaves it
// enters, emptied at every positioning.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace quil::db {

class PageSet {
 public:
  // Adds `page`; false when it was there.
  bool insert(uint32_t page) {
    if ((members_.size() + 1) * 2 > slots_.size()) grow();
    const size_t mask = slots_.size() - 1;
    for (size_t at = (page * 2654435761u) & mask;; at = (at + 1) & mask) {
      if (slots_[at] == page + 1) return false;
      if (slots_[at] == 0) {
        slots_[at] = page + 1;
        members_.push_back(page);
        return true;
      }
    }
  }

  bool empty() const { return members_.empty(); }

  void clear() {
    if (members_.empty()) return;
    if (members_.size() * 8 < slots_.size()) {
      const size_t mask = slots_.size() - 1;
      for (uint32_t page : members_) {
        size_t at = (page * 2654435761u) & mask;
        while (slots_[at] != page + 1) at = (at + 1) & mask;
        slots_[at] = 0;
      }
    } else {
      slots_.assign(slots_.size(), 0);
    }
    members_.clear();
  }

 private:
  void grow() {
    slots_.assign(slots_.empty() ? 16 : slots_.size() * 2, 0);
    const std::vector<uint32_t> members = std::move(members_);
    members_.clear();
    for (uint32_t page : members) insert(page);
  }

  std::vector<uint32_t> slots_;    // page + 1, 0 for a free slot; a power of two long
  std::vector<uint32_t> members_;  // in the order added
};

}  // namespace quil::db
