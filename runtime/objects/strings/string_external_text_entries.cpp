// Strings handed to plug-ins and to routines of external libraries: the
// buffer as a C string or a length-prefixed string (valid while the caller
// holds the string), strings built from a plug-in's bytes, and four-byte
// type codes.
#include <cstring>

#include "runtime/core/entry_points.h"
#include "runtime/core/string_record.h"

using namespace quil;

extern "C" {

const char* __cdecl StringGetCString(String* s) { return cText(s); }
const unsigned char* __cdecl StringGetPString(String* s) { return lengthPrefixedText(s); }

// Without bytes the string is zero-filled rather than left as it was found,
// so that a plug-in never sees stale memory.
String* __cdecl QUILBuildString(const void* bytes, int32_t n) {
  StringRecord* s = newString(static_cast<const char*>(bytes), n);
  if (s && !bytes) std::memset(freshBytes(s), 0, size_t(n));
  return s;
}

const char* __cdecl StringToCString(String* s) { return cText(s); }
const unsigned char* __cdecl StringToPString(String* s) { return lengthPrefixedText(s); }

// The first four bytes in memory order, the first byte lowest; "????" for
// the empty string.
int32_t __cdecl StringToOSType(String* s) {
  if (!s) return 0x3F3F3F3F;
  const uint8_t* b = stringBytes(s);
  uint32_t code = 0;
  for (int32_t i = 0; i < 4 && i < s->length; ++i) code |= uint32_t(b[i]) << (8 * i);
  return int32_t(code);
}

}  // extern "C"
