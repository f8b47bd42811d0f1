#include "byte_queue.h"

namespace quil {

void ByteQueue::consume(size_t n) {
  if (n > size()) n = size();
  front_ += n;
  if (front_ == bytes_.size()) {
    clear();
  } else if (front_ > bytes_.size() - front_) {
    bytes_.erase(0, front_);
    front_ = 0;
  }
}

std::string ByteQueue::take(size_t n) {
  if (n > size()) n = size();
  std::string out(data(), n);
  consume(n);
  return out;
}

char* ByteQueue::tail(size_t n) {
  bytes_.resize(bytes_.size() + n);
  return &bytes_[bytes_.size() - n];
}

void ByteQueue::commitTail(size_t n, size_t used) {
  bytes_.resize(bytes_.size() - n + (used < n ? used : n));
}

void ByteQueue::clear() {
  bytes_.clear();
  front_ = 0;
}

}  // namespace quil
