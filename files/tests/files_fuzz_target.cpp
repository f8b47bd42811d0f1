// Any bytes through the text line reader and the typed reads of binary
// streams, checked against plain reference models.
//
// First byte: bit 0 chooses the part (0: lines, 1: typed reads); the next two
// bytes set how many bytes the source hands out per read and the size of
// the reader's buffer, so that line ends fall on every kind of boundary.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "files/byte_source.h"
#include "files/line_reading.h"
#include "files/typed_values.h"
#include "text_reference.h"

using namespace quil;

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

void fuzzLines(const uint8_t* data, size_t size, size_t piece, size_t capacity, bool readAllAt) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::vector<testing::ReferenceLine> expected = testing::referenceLines(text);
  MemorySource source(data, size, piece);
  std::vector<uint8_t> buffer(capacity);
  int32_t position = 0, filled = 0;
  bool pending = false;
  TextCursor cursor{buffer.data(), capacity, position, filled, pending};
  // Read every line, or stop half-way and take the rest with readAll.
  const size_t stopAt = readAllAt ? expected.size() / 2 : expected.size();
  std::string line;
  for (size_t i = 0; i < stopAt; ++i) {
    check(!textExhausted(source, cursor));
    check(readLine(source, cursor, line));
    check(line == expected[i].text);
  }
  if (readAllAt) {
    std::string rest;
    check(readAll(source, cursor, SIZE_MAX, rest));
    const size_t from = stopAt == 0 ? 0 : expected[stopAt - 1].next;
    check(rest == text.substr(from));
  }
  check(textExhausted(source, cursor));
  check(!readLine(source, cursor, line) && line.empty());
}

void fuzzTypedReads(const uint8_t* data, size_t size, size_t piece) {
  // The first half says which reads to make, the second is what they read.
  const size_t opsSize = size / 2;
  const uint8_t* bytes = data + opsSize;
  const size_t n = size - opsSize;
  MemorySource source(bytes, n, piece);
  size_t at = 0;
  for (size_t i = 0; i < opsSize; ++i) {
    const bool little = data[i] & 8;
    const auto has = [&](size_t k) { return at + k <= n; };
    switch (data[i] % 8) {
      case 0: {
        const int32_t v = readByteValue(source);
        check(v == (has(1) ? bytes[at] : 0));
        at = has(1) ? at + 1 : n;
        break;
      }
      case 1: {
        const int32_t v = readShortValue(source, little);
        check(v == (has(2) ? int16_t(decodeInteger(bytes + at, 2, little)) : 0));
        at = has(2) ? at + 2 : n;
        break;
      }
      case 2: {
        const int32_t v = readLongValue(source, little);
        check(v == (has(4) ? int32_t(uint32_t(decodeInteger(bytes + at, 4, little))) : 0));
        at = has(4) ? at + 4 : n;
        break;
      }
      case 3: {
        const double v = readDoubleValue(source, little);
        uint8_t again[8];
        if (has(8)) {
          encodeDouble(v, little, again);
          check(std::memcmp(again, bytes + at, 8) == 0 || v != v);
        } else {
          check(v == 0.0);
        }
        at = has(8) ? at + 8 : n;
        break;
      }
      case 4: {
        const double v = readSingleValue(source, little);
        if (!has(4)) check(v == 0.0);
        at = has(4) ? at + 4 : n;
        break;
      }
      case 5: {
        const std::string s = readPascalString(source);
        if (has(1) && has(1 + size_t(bytes[at]))) {
          check(s == std::string(reinterpret_cast<const char*>(bytes + at + 1), bytes[at]));
          at += 1 + bytes[at];
        } else {
          check(s.empty());
          at = n;
        }
        break;
      }
      default: {
        // Counts up to the largest the language can pass: the result never
        // holds more than what is left.
        const int64_t count = (data[i] & 16) ? INT32_MAX : int64_t(data[i] >> 5);
        const std::string s = readByteRun(source, count);
        const size_t want = size_t(std::min<int64_t>(count, int64_t(n - at)));
        check(s == std::string(reinterpret_cast<const char*>(bytes + at), want));
        at += want;
        break;
      }
    }
    check(source.remaining() == n - at);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const size_t piece = size_t(data[1]) + 1;
  const size_t capacity = size_t(data[2] % 64) + 1;
  if (data[0] & 1)
    fuzzTypedReads(data + 3, size - 3, piece);
  else
    fuzzLines(data + 3, size - 3, piece, capacity, data[0] & 2);
  return 0;
}
