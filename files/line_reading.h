// Reading text line by line through a fixed buffer that is refilled from a
// byte source whenever it runs out, so that lines may be longer than the
// buffer. A line ends at CR, at LF, or at CR followed by LF; the pair is one
// end even when the buffer runs out between the two bytes, which is why the
// reader remembers a CR that ended the last line until it has seen the byte
// after it. The end is not part of the line; at the end of the source the
// bytes collected form the last line.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "byte_source.h"

namespace quil {

// Where the next line end lies in bytes[begin, end).
struct LineEnd {
  size_t contentEnd;  // the line's bytes stop here (end when not found)
  size_t next;        // the first byte after the end
  bool found;
  bool openCR;  // found at a CR that is the last byte of the span: an LF may follow
};
LineEnd findLineEnd(const uint8_t* bytes, size_t begin, size_t end);

// The reader's state: a buffer of `capacity` bytes with the read position
// and the filled length inside it, and the mark of a CR whose LF may follow.
// The fields live where their owner keeps them (a text input stream object
// keeps its buffer and counters inline).
struct TextCursor {
  uint8_t* buffer;
  size_t capacity;
  int32_t& position;
  int32_t& filled;
  bool& lineFeedPending;
};

// The next line into `line` (replaced); false when the source is used up
// and no bytes remain (then `line` is empty).
bool readLine(ByteSource& source, TextCursor cursor, std::string& line);

// The buffered rest and everything the source still holds, appended to
// `out`. When that would exceed `limit` bytes nothing is read and the
// result is false.
bool readAll(ByteSource& source, TextCursor cursor, size_t limit, std::string& out);

// True when nothing is left to read: the buffer is used up (after dropping
// the LF of a CR LF pair) and the source is at its end.
bool textExhausted(ByteSource& source, TextCursor cursor);

}  // namespace quil
