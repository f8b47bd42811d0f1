// A queue of bytes that is consumed from the front by moving an offset, not
// by erasing: taking a few bytes at a time from a large buffer stays linear.
// The consumed front is dropped once it outweighs what is left, and a
// receive can fill the tail in place (no zero-filling, no extra copy).
#pragma once
#include <cstddef>
#include <memory>
#include <string>

namespace quil {

class ByteQueue {
 public:
  size_t size() const { return end_ - front_; }
  bool empty() const { return size() == 0; }
  const char* data() const { return bytes_.get() + front_; }

  void append(const char* bytes, size_t n);
  // Room for n more bytes at the end, for the caller to fill; commitTail
  // then keeps the first `used` of them.
  char* reserveTail(size_t n);
  void commitTail(size_t used) { end_ += used; }
  // Removes up to n bytes from the front.
  void consume(size_t n);
  // Removes and returns up to n bytes from the front.
  std::string take(size_t n);
  std::string takeAll() { return take(size()); }
  void clear() { front_ = end_ = 0; }

 private:
  std::unique_ptr<char[]> bytes_;
  size_t capacity_ = 0;
  size_t front_ = 0;
  size_t end_ = 0;
};

}  // namespace quil
