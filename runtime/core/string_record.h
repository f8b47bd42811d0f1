// The language's String: a reference-counted byte string in the system's
// ANSI code page. The empty string is the null reference; no record of
// length 0 exists. The buffer holds a length byte, the bytes and a
// terminating 0, so it serves both as a length-prefixed and as a C string.
//
// A string the run-time makes is one block of the block allocator: the
// record with its buffer right behind it. A record whose buffer is a block of
// its own (length + 2 bytes) is freed correctly too.
//
// String constants of an application lie inside its data image with the same
// layout (record, then buffer) and are never freed, whatever their count;
// their counts are never changed either (the image may be read-only to us).
//
// Reference rules: a function returning a string hands the caller one
// reference; arguments are borrowed. Counts are plain memory: a string is
// used from one thread at a time.
#pragma once
#include <cstdint>

namespace quil {

struct StringRecord {
  int32_t refCount;
  uint8_t* buffer;     // [length byte][bytes...][0]
  int32_t bufferSize;  // length + 2
  int32_t length;      // >= 1
};
static_assert(sizeof(StringRecord) == 16, "string records are 16 bytes");

// Longest string a record can describe (its buffer size must fit 32 bits).
constexpr int64_t kMaxStringLength = 0x7FFFFFFF - 2;

// A new string of n bytes copied from `bytes` (left undefined when bytes is
// null); null for n <= 0, and null when the buffer cannot be allocated (a
// record that cannot be allocated ends the process).
StringRecord* newString(const char* bytes, int32_t n);
StringRecord* newString(const char* cText);
// A new string of n bytes for the caller to fill through freshBytes; null
// for n <= 0, for n > kMaxStringLength and when the buffer cannot be had.
StringRecord* newBlankString(int64_t n);
// The bytes of a string the caller has just made and holds alone.
inline uint8_t* freshBytes(StringRecord* s) { return s->buffer + 1; }

// Adds or takes away one reference; at 0 the record and its buffer are
// freed. Null and records in the data image are left alone. Locking or
// unlocking a heap string whose count is 0 reports a failed assertion and
// still changes the count (a count below 0 never frees).
void lockString(StringRecord* s);
void unlockString(StringRecord* s);
// The same string with one more reference, for handing it back.
inline StringRecord* sharedString(StringRecord* s) {
  lockString(s);
  return s;
}

inline int32_t stringLength(const StringRecord* s) { return s ? s->length : 0; }
// The bytes; "" for null.
inline const uint8_t* stringBytes(const StringRecord* s) {
  return s ? s->buffer + 1 : reinterpret_cast<const uint8_t*>("");
}
// The bytes as a C string (cut short at an embedded 0); "" for null.
inline const char* cText(const StringRecord* s) {
  return reinterpret_cast<const char*>(stringBytes(s));
}
// The length byte followed by the bytes (length 255 stands for 255 or
// more); a zero length byte for null.
inline const uint8_t* lengthPrefixedText(const StringRecord* s) {
  return s ? s->buffer : reinterpret_cast<const uint8_t*>("");
}

// Number of strings newBlankString made and not yet freed (for balance
// checks).
int32_t liveStringCount();

// True when the address lies inside the application's data image.
bool isInDataImage(const void* p);

}  // namespace quil
