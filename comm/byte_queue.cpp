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

void ByteQueue::clear() {
  bytes_.clear();
  front_ = 0;
}

}  // namespace quil
