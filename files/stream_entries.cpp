// TextInputStream, TextOutputStream and BinaryStream as compiled code calls
// them. A call on nil raises NilObjectException; a call on a closed stream
// does nothing and gives 0, False or the empty string.
#include <new>
#include <string>

#include "line_reading.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/object_model.h"
#include "stream_objects.h"
#include "typed_values.h"

using namespace quil;

namespace {

template <class T>
T* streamObject(Object* o) {
  if (!o) raiseNewException("NilObjectException");
  return reinterpret_cast<T*>(o);
}

// The open stream of a stream object, or null (nil raises first).
template <class T>
FileStream* openStream(Object* o) {
  T* s = streamObject<T>(o);
  return s && s->stream && s->stream->isOpen() ? s->stream : nullptr;
}

TextCursor cursorOf(TextInputStreamObject* s) {
  return {s->buffer, size_t(kTextBufferSize), s->position, s->filled, s->stream->lineFeedPending};
}

String* stringOf(const std::string& bytes) {
  if (bytes.empty()) return nullptr;
  return newString(bytes.data(), int32_t(bytes.size()));
}

template <class T>
void closeStream(Object* o) {
  T* s = streamObject<T>(o);
  if (!s) return;
  delete s->stream;  // closes, flushing what was written
  s->stream = nullptr;
}

void writeString(FileStream* stream, String* text) {
  if (stream && text) stream->write(stringBytes(text), uint32_t(stringLength(text)));
}

bool littleEndian(Object* o) { return reinterpret_cast<BinaryStreamObject*>(o)->littleEndian; }

// Positions and lengths past what a 32-bit property holds are answered with
// -1, never with the value cut to 32 bits (which would look like a real,
// wrong position); a failed query gives 0.
int32_t asProperty(int64_t value) {
  if (value < 0) return 0;
  return value > INT32_MAX ? -1 : int32_t(value);
}

void writeInteger(Object* o, uint64_t value, int size) {
  FileStream* s = openStream<BinaryStreamObject>(o);
  if (!s) return;
  uint8_t bytes[8];
  encodeInteger(value, size, littleEndian(o), bytes);
  s->write(bytes, uint32_t(size));
}

}  // namespace

extern "C" {

String* __cdecl TextInputStreamReadLine(Object* o) {
  if (!openStream<TextInputStreamObject>(o)) return nullptr;
  auto* s = reinterpret_cast<TextInputStreamObject*>(o);
  try {
    std::string line;
    readLine(*s->stream, cursorOf(s), line);
    return stringOf(line);
  } catch (const std::bad_alloc&) {
    return nullptr;  // a line too long to hold: failure, as a result
  }
}

String* __cdecl TextInputStreamReadAll(Object* o) {
  if (!openStream<TextInputStreamObject>(o)) return nullptr;
  auto* s = reinterpret_cast<TextInputStreamObject*>(o);
  try {
    std::string all;
    if (!readAll(*s->stream, cursorOf(s), size_t(kMaxStringLength), all)) return nullptr;
    return stringOf(all);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// A closed stream is at its end, as a binary stream is: a loop reading
// until EOF must end after Close rather than spin.
int32_t __cdecl TextInputStreamEOF(Object* o) {
  if (!openStream<TextInputStreamObject>(o)) return 1;
  auto* s = reinterpret_cast<TextInputStreamObject*>(o);
  return textExhausted(*s->stream, cursorOf(s));
}

void __cdecl TextInputStreamClose(Object* o) { closeStream<TextInputStreamObject>(o); }

void __cdecl TextOutputStreamWrite(Object* o, String* text) {
  writeString(openStream<TextOutputStreamObject>(o), text);
}

void __cdecl TextOutputStreamWriteLine(Object* o, String* text) {
  FileStream* s = openStream<TextOutputStreamObject>(o);
  if (!s) return;
  writeString(s, text);
  String* delimiter = reinterpret_cast<TextOutputStreamObject*>(o)->delimiter;
  if (delimiter)
    writeString(s, delimiter);
  else
    s->write("\r\n", 2);
}

void __cdecl TextOutputStreamClose(Object* o) { closeStream<TextOutputStreamObject>(o); }

int32_t __cdecl BinaryStreamEOF(Object* o) {
  FileStream* s = openStream<BinaryStreamObject>(o);
  return !s || s->atEnd();
}

int32_t __cdecl BinaryStreamGetLength(Object* o) {
  FileStream* s = openStream<BinaryStreamObject>(o);
  return s ? asProperty(s->length()) : 0;
}

void __cdecl BinaryStreamSetLength(Object* o, int32_t, int32_t length) {
  FileStream* s = openStream<BinaryStreamObject>(o);
  if (s && length >= 0) s->setLength(length);
}

int32_t __cdecl BinaryStreamGetPosition(Object* o) {
  FileStream* s = openStream<BinaryStreamObject>(o);
  return s ? asProperty(s->position()) : 0;
}

void __cdecl BinaryStreamSetPosition(Object* o, int32_t, int32_t position) {
  FileStream* s = openStream<BinaryStreamObject>(o);
  if (s && position >= 0) s->setPosition(position);
}

int32_t __cdecl BinaryStreamReadByte(Object* o) {
  FileStream* s = openStream<BinaryStreamObject>(o);
  return s ? readByteValue(*s) : 0;
}

int32_t __cdecl BinaryStreamReadShort(Object* o) {
  FileStream* s = openStream<BinaryStreamObject>(o);
  return s ? readShortValue(*s, littleEndian(o)) : 0;
}

int32_t __cdecl BinaryStreamReadLong(Object* o) {
  FileStream* s = openStream<BinaryStreamObject>(o);
  return s ? readLongValue(*s, littleEndian(o)) : 0;
}

double __cdecl BinaryStreamReadFloat(Object* o) {
  FileStream* s = openStream<BinaryStreamObject>(o);
  return s ? readSingleValue(*s, littleEndian(o)) : 0.0;
}

double __cdecl BinaryStreamReadDouble(Object* o) {
  FileStream* s = openStream<BinaryStreamObject>(o);
  return s ? readDoubleValue(*s, littleEndian(o)) : 0.0;
}

String* __cdecl BinaryStreamReadPString(Object* o) {
  FileStream* s = openStream<BinaryStreamObject>(o);
  return s ? stringOf(readPascalString(*s)) : nullptr;
}

String* __cdecl BinaryStreamRead(Object* o, int32_t count) {
  FileStream* s = openStream<BinaryStreamObject>(o);
  if (!s) return nullptr;
  // Straight into the new string, which is never larger than the rest of
  // the file, whatever the count.
  const size_t want = byteRunLength(count, s->remaining());
  String* bytes = want ? newBlankString(int64_t(want)) : nullptr;
  if (!bytes) return nullptr;
  const size_t got = readUpTo(*s, freshBytes(bytes), want);
  if (got == want) return bytes;
  String* shorter = newString(cText(bytes), int32_t(got));  // the file shrank meanwhile
  unlockString(bytes);
  return shorter;
}

void __cdecl BinaryStreamWriteByte(Object* o, int32_t value) {
  writeInteger(o, uint32_t(value), 1);
}
void __cdecl BinaryStreamWriteShort(Object* o, int32_t value) {
  writeInteger(o, uint32_t(value), 2);
}
void __cdecl BinaryStreamWriteLong(Object* o, int32_t value) {
  writeInteger(o, uint32_t(value), 4);
}

void __cdecl BinaryStreamWriteFloat(Object* o, double value) {
  FileStream* s = openStream<BinaryStreamObject>(o);
  if (!s) return;
  uint8_t bytes[4];
  encodeSingle(float(value), littleEndian(o), bytes);
  s->write(bytes, 4);
}

void __cdecl BinaryStreamWriteDouble(Object* o, double value) {
  FileStream* s = openStream<BinaryStreamObject>(o);
  if (!s) return;
  uint8_t bytes[8];
  encodeDouble(value, littleEndian(o), bytes);
  s->write(bytes, 8);
}

void __cdecl BinaryStreamWritePString(Object* o, String* text) {
  FileStream* s = openStream<BinaryStreamObject>(o);
  if (!s) return;
  const std::string bytes = pascalStringBytes(stringBytes(text), size_t(stringLength(text)));
  s->write(bytes.data(), uint32_t(bytes.size()));
}

void __cdecl BinaryStreamWrite(Object* o, String* text) {
  writeString(openStream<BinaryStreamObject>(o), text);
}

void __cdecl BinaryStreamClose(Object* o) { closeStream<BinaryStreamObject>(o); }

}  // extern "C"
