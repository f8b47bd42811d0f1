// Entry points of the Serial and SerialPort classes. Each checks its object
// (nil raises NilObjectException) and converts strings.
#include <string>

#include "runtime/core/entry_points.h"
#include "runtime/core/object_model.h"
#include "serial_object.h"

using namespace quil;

namespace {

SerialObject* serial(Object* o) {
  if (!o) raiseNewException("NilObjectException");
  return o ? asSerial(o) : nullptr;
}

String* toString(const std::string& bytes) {
  return bytes.empty() ? nullptr : newString(bytes.data(), int32_t(bytes.size()));
}

}  // namespace

extern "C" {

int32_t __cdecl serialOpen(Object* o) {
  SerialObject* s = serial(o);
  return s && openSerial(s) ? 1 : 0;
}

void __cdecl serialClose(Object* o) {
  if (SerialObject* s = serial(o)) closeSerial(s);
}

void __cdecl serialReset(Object* o) {
  if (SerialObject* s = serial(o)) applySerialSettings(s);
}

int32_t __cdecl serialWrite(Object* o, String* data) {
  SerialObject* s = serial(o);
  return s && writeSerial(s, reinterpret_cast<const char*>(stringBytes(data)),
                          size_t(stringLength(data)))
             ? 1
             : 0;
}

// A count of 0 or less reads nothing.
String* __cdecl serialRead(Object* o, int32_t count) {
  SerialObject* s = serial(o);
  if (!s) return nullptr;
  pollSerial(s);
  return count > 0 ? toString(takeSerialInput(s, size_t(count))) : nullptr;
}

String* __cdecl serialReadAll(Object* o) {
  SerialObject* s = serial(o);
  if (!s) return nullptr;
  pollSerial(s);
  String* all = toString(takeSerialInput(s, SIZE_MAX));
  s->dataPending = 0;
  return all;
}

void __cdecl serialFlush(Object* o) {
  SerialObject* s = serial(o);
  if (!s) return;
  pollSerial(s);
  discardSerialInput(s);
}

void __cdecl serialTick(Object* o) {
  if (SerialObject* s = serial(o)) pollSerial(s);
}

// Writes are synchronous, so by the time one returns nothing is waiting.
void __cdecl serialXmitWait(Object* o) { serial(o); }

void __cdecl serialLeaveDTROnClose(Object* o) { serial(o); }

int32_t __cdecl getSerialPortCount(void) { return serialPortCount(); }

Object* __cdecl getSerialPort(int32_t index) { return newSerialPortObject(index); }

}  // extern "C"
