// A queue of bytes that is consumed from the front by moving an offset, not
// by erasing: taking a few bytes at a time from a large buffer stays linear.
// The consumed front is dropped once it outweighs what is left.
#pragma once
#include <cstddef>
#include <string>

namespace quil {

class ByteQueue {
 public:
  size_t size() const { return bytes_.size() - front_; }
  bool empty() const { return size() == 0; }
  const char* data() const { return bytes_.data() + front_; }

  void append(const char* bytes, size_t n) { bytes_.append(bytes, n); }
  // Room for n more bytes at the end, to be filled by the caller (a receive
  // straight into the queue); commitTail then keeps the first `used` of them.
  char* tail(size_t n);
  void commitTail(size_t n, size_t used);
  // Removes up to n bytes from the front.
  void consume(size_t n);
  // Removes and returns up to n bytes from the front.
  std::string take(size_t n);
  std::string takeAll() { return take(size()); }
  void clear();

 private:
  std::string bytes_;
  size_t front_ = 0;
};

}  // namespace quil
