#include "line_reading.h"

#include <cstring>

namespace quil {

LineEnd findLineEnd(const uint8_t* bytes, size_t begin, size_t end) {
  const uint8_t* p = bytes + begin;
  const uint8_t* stop = bytes + end;
  // memchr runs far faster than a byte loop; look for the nearer of the two.
  const void* lf = std::memchr(p, '\n', size_t(stop - p));
  const uint8_t* limit = lf ? static_cast<const uint8_t*>(lf) : stop;
  const void* cr = std::memchr(p, '\r', size_t(limit - p));
  if (cr) {
    const size_t at = size_t(static_cast<const uint8_t*>(cr) - bytes);
    if (at + 1 == end) return {at, end, true, true};
    return {at, bytes[at + 1] == '\n' ? at + 2 : at + 1, true, false};
  }
  if (lf) {
    const size_t at = size_t(limit - bytes);
    return {at, at + 1, true, false};
  }
  return {end, end, false, false};
}

namespace {

// Refills the buffer when it is used up; false when the source gave nothing.
bool ensureBytes(ByteSource& source, TextCursor& c) {
  if (c.position < c.filled) return true;
  c.position = 0;
  c.filled = int32_t(source.read(c.buffer, c.capacity));
  return c.filled > 0;
}

// Drops the LF that completes a CR LF pair split across two fills.
void settlePendingLineFeed(ByteSource& source, TextCursor& c) {
  if (!c.lineFeedPending) return;
  if (!ensureBytes(source, c)) return;  // the end: nothing to drop, the mark stays harmless
  c.lineFeedPending = false;
  if (c.buffer[c.position] == '\n') ++c.position;
}

}  // namespace

bool readLine(ByteSource& source, TextCursor c, std::string& line) {
  line.clear();
  settlePendingLineFeed(source, c);
  bool any = false;
  while (ensureBytes(source, c)) {
    any = true;
    const LineEnd e = findLineEnd(c.buffer, size_t(c.position), size_t(c.filled));
    line.append(reinterpret_cast<const char*>(c.buffer) + c.position,
                e.contentEnd - size_t(c.position));
    c.position = int32_t(e.next);
    if (e.found) {
      c.lineFeedPending = e.openCR;
      return true;
    }
  }
  return any;
}

bool readAll(ByteSource& source, TextCursor c, size_t limit, std::string& out) {
  settlePendingLineFeed(source, c);
  const size_t buffered = size_t(c.filled - c.position);
  const uint64_t rest = source.remaining();
  if (buffered > limit || rest > uint64_t(limit - buffered)) return false;
  out.reserve(out.size() + buffered + size_t(rest));
  out.append(reinterpret_cast<const char*>(c.buffer) + c.position, buffered);
  c.position = c.filled = 0;
  // Read straight into the result. The source may hold more than it said
  // (a file that grows meanwhile): keep reading to its end, within the limit.
  size_t room = limit - buffered;
  uint64_t expected = rest;
  while (room > 0) {
    const size_t want = expected > 0 ? size_t(expected < room ? expected : room)
                                     : (room < 65536 ? room : size_t(65536));
    const size_t start = out.size();
    out.resize(start + want);
    const size_t got = source.read(reinterpret_cast<uint8_t*>(&out[start]), want);
    out.resize(start + got);
    if (got == 0) break;
    room -= got;
    expected = expected > got ? expected - got : 0;
  }
  return true;
}

bool textExhausted(ByteSource& source, TextCursor c) {
  settlePendingLineFeed(source, c);
  return !ensureBytes(source, c);
}

}  // namespace quil
