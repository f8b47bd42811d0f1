// The bounded reader under every description the image carries: description
// integers and strings read inside a body of known length, counts checked
// against the bytes left before anything is reserved for them, and class
// indexes checked against the application's class table. The first fault
// stops the reading and is kept.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "window_description.h"

namespace quil {

class BodyReader {
 public:
  BodyReader(const uint8_t* bytes, uint32_t length) : bytes_(bytes), end_(length) {}

  bool integer(int32_t* value) {
    return readDescriptionInteger(bytes_, end_, &pos_, value, &fault_);
  }

  bool text(std::string_view* out) {
    int32_t n = 0;
    if (!integer(&n)) return false;
    if (n <= 0) {
      *out = {};
      return true;
    }
    if (uint32_t(n) > end_ - pos_) return fail(DescriptionFault::kTruncated);
    *out = std::string_view(reinterpret_cast<const char*>(bytes_ + pos_), uint32_t(n));
    pos_ += uint32_t(n);
    return true;
  }

  // A count of records each taking at least `minimumBytes`: a count the rest
  // of the body cannot hold is refused before anything is reserved for it.
  bool count(int32_t* n, uint32_t minimumBytes) { return integer(n) && fits(*n, minimumBytes); }

  bool fits(int32_t n, uint32_t minimumBytes) {
    if (n < 0) return fail(DescriptionFault::kNegativeCount);
    if (uint64_t(n) * minimumBytes > end_ - pos_) return fail(DescriptionFault::kCountTooLarge);
    return true;
  }

  bool classIndex(int32_t* index, int32_t classCount) {
    if (!integer(index)) return false;
    if (*index < 0 || *index >= classCount) return fail(DescriptionFault::kBadClassIndex);
    return true;
  }

  bool pairs(std::vector<DescribedProperty>* out) {
    int32_t n = 0;
    if (!count(&n, 2)) return false;
    out->resize(size_t(n));
    for (DescribedProperty& p : *out)
      if (!text(&p.name) || !text(&p.value)) return false;
    return true;
  }

  bool byte(uint8_t* out) {
    if (pos_ >= end_) return fail(DescriptionFault::kTruncated);
    *out = bytes_[pos_++];
    return true;
  }

  bool fail(DescriptionFault f) {
    fault_ = f;
    return false;
  }

  DescriptionFault fault() const { return fault_; }

 private:
  const uint8_t* bytes_;
  uint32_t end_;
  uint32_t pos_ = 0;
  DescriptionFault fault_ = DescriptionFault::kNone;
};

}  // namespace quil
