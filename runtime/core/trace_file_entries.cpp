// lineTrace: compiled code's only trace channel (trace_file.h). Each line
// ends with a carriage return.
#include "entry_points.h"
#include "string_record.h"
#include "trace_file.h"

extern "C" void __cdecl lineTrace(String* text) {
  using namespace quil;
  lockString(text);
  writeTraceLine(text ? reinterpret_cast<const char*>(text->buffer + 1) : "", stringLength(text));
  unlockString(text);
}
