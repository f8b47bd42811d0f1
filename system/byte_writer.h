// Output of the Japanese converters: bytes written through a raw cursor. A
// converter asks for room for its largest single step before each step (one
// comparison), and the buffer grows by half when that room is missing; so
// the output needs no per-byte capacity checks and no worst-case buffer
// (ISO-2022-JP can take four bytes for one).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace quil {

class ByteWriter {
 public:
  explicit ByteWriter(size_t expected) : out_(expected + kMaxStep, '\0') {
    p_ = &out_[0];
    end_ = p_ + out_.size();
  }
  // Room for the next kMaxStep bytes.
  void makeRoom() {
    if (size_t(end_ - p_) < kMaxStep) grow();
  }
  void put(uint8_t b) { *p_++ = char(b); }
  void put(uint8_t a, uint8_t b) {
    p_[0] = char(a);
    p_[1] = char(b);
    p_ += 2;
  }
  void put(uint8_t a, uint8_t b, uint8_t c) {
    p_[0] = char(a);
    p_[1] = char(b);
    p_[2] = char(c);
    p_ += 3;
  }
  std::string finish() {
    out_.resize(size_t(p_ - out_.data()));
    return std::move(out_);
  }

  static constexpr size_t kMaxStep = 8;

 private:
  void grow() {
    const size_t used = size_t(p_ - out_.data());
    out_.resize(out_.size() + out_.size() / 2 + kMaxStep);
    p_ = &out_[0] + used;
    end_ = &out_[0] + out_.size();
  }

  std::string out_;
  char* p_;
  char* end_;
};

}  // namespace quil
