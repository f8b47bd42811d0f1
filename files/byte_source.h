// Where the stream readers take their bytes from: the file stream on
// Windows, a block of memory in the native tests and fuzz targets.
#pragma once
#include <cstddef>
#include <cstdint>

namespace quil {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Up to `count` bytes into `into`; fewer (0 included) at the end or when
  // the read fails.
  virtual size_t read(uint8_t* into, size_t count) = 0;
  // The bytes from the current position to the end (0 when unknown).
  virtual uint64_t remaining() = 0;
};

// A block of memory read front to back, served in pieces of at most `piece`
// bytes per read (1 and up), so that tests can cut it anywhere.
class MemorySource : public ByteSource {
 public:
  MemorySource(const uint8_t* bytes, size_t size, size_t piece = SIZE_MAX)
      : bytes_(bytes), size_(size), piece_(piece ? piece : 1) {}
  size_t read(uint8_t* into, size_t count) override;
  uint64_t remaining() override { return size_ - position_; }

 private:
  const uint8_t* bytes_;
  size_t size_;
  size_t piece_;
  size_t position_ = 0;
};

}  // namespace quil
