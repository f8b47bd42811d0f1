// The typed values of binary streams: numbers in either byte order (big
// endian unless the stream says little endian), length-prefixed ("Pascal")
// strings and counted byte runs, read from a byte source and encoded for
// writing.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "byte_source.h"

namespace quil {

// Integers of `size` bytes (1, 2, 4 or 8) in the given order.
void encodeInteger(uint64_t value, int size, bool littleEndian, uint8_t* out);
uint64_t decodeInteger(const uint8_t* in, int size, bool littleEndian);

void encodeSingle(float value, bool littleEndian, uint8_t out[4]);
void encodeDouble(double value, bool littleEndian, uint8_t out[8]);

// Reads of one value each: 0 when fewer bytes than the value needs were
// there (the bytes that were there are used up all the same).
int32_t readByteValue(ByteSource& source);
int32_t readShortValue(ByteSource& source, bool littleEndian);  // signed
int32_t readLongValue(ByteSource& source, bool littleEndian);
double readSingleValue(ByteSource& source, bool littleEndian);
double readDoubleValue(ByteSource& source, bool littleEndian);

// A length byte, then that many bytes; empty unless all of them were there.
std::string readPascalString(ByteSource& source);

// Up to `count` bytes; empty for a count <= 0. The request is cut to what
// the source still holds before anything is allocated, so a huge count
// costs no more memory than the rest of the file.
std::string readByteRun(ByteSource& source, int64_t count);

// The two steps of readByteRun, for callers that read into memory of their
// own: the length to allocate for a count, and reading up to n bytes
// (fewer only at the end), giving the number read.
size_t byteRunLength(int64_t count, uint64_t remaining);
size_t readUpTo(ByteSource& source, uint8_t* into, size_t n);

// The bytes that write a Pascal string: a length byte min(length, 255), then
// that many bytes of the text (a lone 0 for an empty text).
std::string pascalStringBytes(const uint8_t* text, size_t length);

}  // namespace quil
