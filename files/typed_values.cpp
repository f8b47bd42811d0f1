/*
 * Converts numbers to and from bytes in either order, and reads numbers, length-prefixed strings
 * and counted runs from a ByteSource. The multi-byte readers fill a local buffer through
 * readExactly, rebuild the integer with decodeInteger, then sign-extend it or copy its bits into a
 * float, so byte order is handled only in encodeInteger and decodeInteger.
 */
#include "typed_values.h"

#include <cstring>

namespace quil {

// Byte i always holds bits 8i to 8i+7 of the value; only its slot moves, mirrored for big endian.
// For 0x1234 with size 2, little endian writes 34 12 and big endian 12 34.
void encodeInteger(uint64_t value, int size, bool littleEndian, uint8_t* out) {
  for (int i = 0; i < size; ++i) {
    const uint8_t b = uint8_t(value >> (8 * i));
    out[littleEndian ? i : size - 1 - i] = b;
  }
}

uint64_t decodeInteger(const uint8_t* in, int size, bool littleEndian) {
  uint64_t v = 0;
  // Uses the same slot mapping as encodeInteger, so decoding what it wrote gives back the value
  // cut to size bytes: 0x11234 written with size 2 reads back as 0x1234.
  for (int i = 0; i < size; ++i) v |= uint64_t(in[littleEndian ? i : size - 1 - i]) << (8 * i);
  return v;
}

void encodeSingle(float value, bool littleEndian, uint8_t out[4]) {
  uint32_t bits;
  std::memcpy(&bits, &value, 4);
  encodeInteger(bits, 4, littleEndian, out);
}

void encodeDouble(double value, bool littleEndian, uint8_t out[8]) {
  uint64_t bits;
  std::memcpy(&bits, &value, 8);
  encodeInteger(bits, 8, littleEndian, out);
}

namespace {

// All `size` bytes of one value, or false.
bool readExactly(ByteSource& source, uint8_t* into, size_t size) {
  size_t have = 0;
  while (have < size) {
    const size_t got = source.read(into + have, size - have);
    if (got == 0) return false;
    have += got;
  }
  return true;
}

}  // namespace

int32_t readByteValue(ByteSource& source) {
  uint8_t b;
  return readExactly(source, &b, 1) ? b : 0;
}

int32_t readShortValue(ByteSource& source, bool littleEndian) {
  uint8_t b[2];
  // The cast to int16_t makes the result signed: big-endian bytes FF FE give 0xFFFE, which becomes
  // -2.
  return readExactly(source, b, 2) ? int16_t(decodeInteger(b, 2, littleEndian)) : 0;
}

int32_t readLongValue(ByteSource& source, bool littleEndian) {
  uint8_t b[4];
  return readExactly(source, b, 4) ? int32_t(uint32_t(decodeInteger(b, 4, littleEndian))) : 0;
}

double readSingleValue(ByteSource& source, bool littleEndian) {
  uint8_t b[4];
  if (!readExactly(source, b, 4)) return 0.0;
  const uint32_t bits = uint32_t(decodeInteger(b, 4, littleEndian));
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

double readDoubleValue(ByteSource& source, bool littleEndian) {
  uint8_t b[8];
  if (!readExactly(source, b, 8)) return 0.0;
  const uint64_t bits = decodeInteger(b, 8, littleEndian);
  double d;
  std::memcpy(&d, &bits, 8);
  return d;
}

std::string readPascalString(ByteSource& source) {
  uint8_t length;
  if (!readExactly(source, &length, 1)) return {};
  std::string text(length, '\0');
  if (!readExactly(source, reinterpret_cast<uint8_t*>(&text[0]), length)) return {};
  return text;
}

// Example: a count of 1000 with 10 bytes remaining gives 10, and a count of -5 gives 0.
size_t byteRunLength(int64_t count, uint64_t remaining) {
  if (count <= 0) return 0;
  return size_t(uint64_t(count) < remaining ? uint64_t(count) : remaining);
}

size_t readUpTo(ByteSource& source, uint8_t* into, size_t n) {
  size_t have = 0;
  while (have < n) {
    const size_t got = source.read(into + have, n - have);
    if (got == 0) break;
    have += got;
  }
  return have;
}

std::string readByteRun(ByteSource& source, int64_t count) {
  std::string bytes(byteRunLength(count, source.remaining()), '\0');
  // Shrinks the string to the bytes actually read, in case the source delivers fewer than
  // remaining() promised.
  bytes.resize(readUpTo(source, reinterpret_cast<uint8_t*>(&bytes[0]), bytes.size()));
  return bytes;
}

std::string pascalStringBytes(const uint8_t* text, size_t length) {
  // A length of 300 gives a prefix byte of 255 followed by the first 255 bytes; the rest is
  // dropped.
  const size_t n = length < 255 ? length : 255;
  std::string out(1, char(n));
  out.append(reinterpret_cast<const char*>(text), n);
  return out;
}

}  // namespace quil
