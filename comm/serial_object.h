// The Serial and SerialPort objects: their fields after the common header,
// the classes' installation, and the serial line operations the entry
// points and the main loop's poll call.
#pragma once
#include <windows.h>

#include <string>

#include "runtime/core/class_record.h"

namespace quil {

class ByteQueue;

struct SerialObject {
  Object header;
  HANDLE handle;  // INVALID_HANDLE_VALUE when closed
  int16_t baud, bits, stop, parity, port;
  uint8_t xon, cts, dtr, open;
  ByteQueue* input;  // owned: bytes received and not yet read
  Object* serialPort;
  uint8_t dataPending;
  uint8_t polling;  // a poll of this object is raising DataAvailable
  uint8_t reserved[10];
};
static_assert(sizeof(SerialObject) == 64, "Serial objects are 64 bytes");

struct SerialPortObject {
  Object header;
  StringRecord* name;
  StringRecord* inputDriverName;
  StringRecord* outputDriverName;
  int32_t ratedSpeed;
  int32_t maximumSpeed;
};
static_assert(sizeof(SerialPortObject) == 44, "SerialPort objects are 44 bytes");

inline SerialObject* asSerial(Object* o) { return reinterpret_cast<SerialObject*>(o); }

void installSerialClasses();

bool openSerial(SerialObject* s);
void closeSerial(SerialObject* s);
void applySerialSettings(SerialObject* s);
// Writes every byte within a time-out derived from the speed and length;
// false when the port cannot be opened or the write stopped short.
bool writeSerial(SerialObject* s, const char* bytes, size_t n);
// Takes what has arrived (a bounded amount) and raises DataAvailable once
// if anything came, unless a poll of the same object is raising it already.
void pollSerial(SerialObject* s);
std::string takeSerialInput(SerialObject* s, size_t count);
std::string serialLookahead(SerialObject* s);
void discardSerialInput(SerialObject* s);

// Ports that exist, in number order, as "COMn" names.
int32_t serialPortCount();
Object* newSerialPortObject(int32_t index);  // nil when there are not that many

// Open Serial handles, for leak checks.
int32_t openSerialCount();

// The seam through which line settings reach the device; tests record the
// control block instead of needing a device that reports it back.
struct SerialStateCalls {
  BOOL(WINAPI* get)(HANDLE, DCB*);
  BOOL(WINAPI* set)(HANDLE, DCB*);
};
void setSerialStateCalls(SerialStateCalls calls);

}  // namespace quil
