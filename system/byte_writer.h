// Output of the Japanese converters: bytes written through a raw cursor. A
// converter asks for room for its largest single step before each step (one
// comparison), or for a whole run of steps before the run (reserve and
// commit), and the buffer grows by half when that room is missing, or at
// once to what the output so far projects; so the output needs no per-byte
// capacity checks and no worst-case buffer (ISO-2022-JP can take four bytes
// for one).
#pragma once
#include <algorithm>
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
    if (size_t(end_ - p_) < kMaxStep) grow(kMaxStep);
  }
  // For loops that write many steps between checks: a raw cursor with room
  // for `bytes` more, handed back with commit once they are written.
  uint8_t* reserve(size_t bytes) {
    if (size_t(end_ - p_) < bytes) grow(bytes);
    return reinterpret_cast<uint8_t*>(p_);
  }
  void commit(uint8_t* p) { p_ = reinterpret_cast<char*>(p); }
  // After `done` of `total` source bytes: when the output so far, scaled to
  // the whole source, would not fit, the buffer grows to that at once. Text
  // whose output outgrows the first guess then costs one early copy of a
  // little output, not a copy of most of it at each growth by half.
  void project(size_t done, size_t total) {
    if (done == 0) return;
    const double whole = double(p_ - out_.data()) / double(done) * double(total);
    if (whole + kMaxStep > double(out_.size())) resize(size_t(whole + whole / 16) + kMaxStep);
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
  // By half, and at least by what was asked for.
  void grow(size_t bytes) { resize(out_.size() + std::max(out_.size() / 2, bytes) + kMaxStep); }
  void resize(size_t size) {
    const size_t used = size_t(p_ - out_.data());
    out_.resize(size);
    p_ = &out_[0] + used;
    end_ = &out_[0] + out_.size();
  }

  std::string out_;
  char* p_;
  char* end_;
};

}  // namespace quil
