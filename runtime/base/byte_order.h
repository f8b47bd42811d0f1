// Unaligned little- and big-endian access to image and file bytes: readers
// and writers on raw pointers, and appenders that grow a byte buffer. The
// formats mix both orders (see tools/sdk/image_format.h and
// database/storage/page_format.h), so every reader and writer goes through
// these.
#pragma once
#include <cstdint>
#include <vector>

namespace quil {

// A byte buffer that the appenders grow.
using Bytes = std::vector<uint8_t>;

inline uint16_t readLE16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

inline uint32_t readLE32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

inline uint32_t readBE32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

inline uint16_t readBE16(const uint8_t* p) { return uint16_t((p[0] << 8) | p[1]); }

inline void writeBE16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v >> 8);
  p[1] = uint8_t(v);
}

inline void writeBE32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v >> 24);
  p[1] = uint8_t(v >> 16);
  p[2] = uint8_t(v >> 8);
  p[3] = uint8_t(v);
}

inline void writeLE16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}

inline void writeLE32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}

inline void appendLE16(Bytes& out, uint16_t v) {
  out.resize(out.size() + 2);
  writeLE16(out.data() + out.size() - 2, v);
}

inline void appendLE32(Bytes& out, uint32_t v) {
  out.resize(out.size() + 4);
  writeLE32(out.data() + out.size() - 4, v);
}

inline void appendBE32(Bytes& out, uint32_t v) {
  out.resize(out.size() + 4);
  writeBE32(out.data() + out.size() - 4, v);
}

inline void appendBytes(Bytes& out, const Bytes& more) {
  out.insert(out.end(), more.begin(), more.end());
}

}  // namespace quil
