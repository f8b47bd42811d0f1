// The trace file: compiled code's only trace channel (lineTrace). The first
// line creates "trace.log" in the current directory (truncating an old
// one); the file stays open as an owned resource until teardown.
#pragma once
#include <cstdint>

namespace quil {

// Writes `length` bytes and a carriage return. When the file cannot be
// created, lines are dropped (and creating it is tried again with the
// next).
void writeTraceLine(const char* bytes, int32_t length);

}  // namespace quil
