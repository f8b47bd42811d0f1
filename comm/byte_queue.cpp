/*
 * Keeps bytes in one heap block between front_ and end_; reads move front_ forward, and only
 * reserveTail, which every append goes through, compacts or grows the block.
 */
#include "byte_queue.h"

#include <cstring>

namespace quil {

char* ByteQueue::reserveTail(size_t n) {
  if (capacity_ - end_ >= n) return bytes_.get() + end_;
  const size_t live = size();
  if (front_ > 0 && capacity_ - live >= n && front_ >= live) {
    // Enough room once the consumed front is dropped.
    std::memmove(bytes_.get(), data(), live);
  } else {
    // Doubles until the data fits: capacity 256, live 200 and n 300 give 512.
    size_t grown = capacity_ ? capacity_ * 2 : 256;
    while (grown < live + n) grown *= 2;
    std::unique_ptr<char[]> fresh(new char[grown]);
    if (live) std::memcpy(fresh.get(), data(), live);
    bytes_ = std::move(fresh);
    capacity_ = grown;
  }
  front_ = 0;
  end_ = live;
  return bytes_.get() + end_;
}

void ByteQueue::append(const char* bytes, size_t n) {
  if (n == 0) return;
  std::memcpy(reserveTail(n), bytes, n);
  commitTail(n);
}

void ByteQueue::consume(size_t n) {
  front_ += n < size() ? n : size();
  // Emptying resets both offsets, so the next append starts at the block's start.
  if (front_ == end_) clear();
}

std::string ByteQueue::take(size_t n) {
  if (n > size()) n = size();
  std::string out(data(), n);
  consume(n);
  return out;
}

}  // namespace quil
