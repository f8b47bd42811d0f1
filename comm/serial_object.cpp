/*
 * Opens Serial objects' ports as Windows device handles and queues received bytes in each object's
 * ByteQueue for the entry points to read. gSerials tracks live objects from initSerial to
 * finalizeSerial, and the installed device poller polls each open one every loop pass. A poll
 * reads up to a cap, then raises DataAvailable once, and the polling flag blocks a nested raise.
 * Line settings reach the device through the replaceable gStateCalls pair.
 */
#include "serial_object.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "byte_queue.h"
#include "comm_fields.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/events.h"
#include "runtime/core/loop_services.h"
#include "runtime/core/object_model.h"
#include "serial_settings.h"

namespace quil {

namespace {

// ReadFile asks for this much at a time, so one poll makes at most 64 reads that return bytes.
constexpr DWORD kReadPiece = 1024;
// One poll takes at most this much, so that a fast line cannot hold the loop.
constexpr size_t kPollCap = 64 * 1024;
// Port counting and lookup both probe COM1 up to this number, so higher ports are never listed.
constexpr int kHighestPortProbed = 64;

std::vector<SerialObject*> gSerials;  // live Serial objects, newest last
SerialStateCalls gStateCalls = {GetCommState, SetCommState};
// Raised only after a handle opens and lowered only for an object whose open flag was set, so it
// tracks open Serial handles.
int32_t gOpenHandles = 0;

// "COMn" names are opened in the device namespace, where numbers of 10 and
// above work too; other names are taken as they are.
std::string deviceName(SerialObject* s) {
  // A chosen SerialPort wins over Port; the "COM" prefix matches in any case, and a bare "COM"
  // passes through unchanged.
  if (s->serialPort) {
    const StringRecord* name = reinterpret_cast<SerialPortObject*>(s->serialPort)->inputDriverName;
    std::string n(cText(name) ? cText(name) : "");
    if (n.size() > 3 && _strnicmp(n.c_str(), "COM", 3) == 0) return "\\\\.\\" + n;
    return n;
  }
  return serialDeviceName(s->port);
}

HANDLE openDevice(const std::string& name, DWORD access) {
  // OPEN_EXISTING never creates a device, and without the overlapped flag reads and writes block
  // inside the call, which is why writes set a time-out.
  return CreateFileA(name.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                     OPEN_EXISTING, 0, nullptr);
}

void __cdecl initSerial(Object* o, ClassRecord*) {
  SerialObject* s = asSerial(o);
  s->handle = INVALID_HANDLE_VALUE;
  s->input = new ByteQueue;
  gSerials.push_back(s);
}

void __cdecl finalizeSerial(Object* o, ClassRecord*) {
  SerialObject* s = asSerial(o);
  // Closing first releases the handle and the count; leaving gSerials stops later polls from
  // reaching this object.
  closeSerial(s);
  delete s->input;
  s->input = nullptr;
  unlockObject(s->serialPort);
  s->serialPort = nullptr;
  gSerials.erase(std::remove(gSerials.begin(), gSerials.end(), s), gSerials.end());
}

void __cdecl finalizeSerialPort(Object* o, ClassRecord*) {
  auto* p = reinterpret_cast<SerialPortObject*>(o);
  unlockString(p->name);
  unlockString(p->inputDriverName);
  unlockString(p->outputDriverName);
}

StringRecord* __cdecl serialLookaheadGetter(Object* o, int32_t) {
  if (!o) return nullptr;
  // Copies the queue without consuming it; an empty queue gives a nil string.
  const std::string bytes = serialLookahead(asSerial(o));
  return bytes.empty() ? nullptr : newString(bytes.data(), int32_t(bytes.size()));
}

// Every open port, once per loop pass; each object is held while it is
// polled, since its handler may release it.
void pollOpenSerials() {
  // Collects and locks first, then polls: a handler may finalize a Serial and erase it from
  // gSerials, which would break a loop running over gSerials itself.
  std::vector<Object*> open;
  for (SerialObject* s : gSerials)
    if (s->open) {
      lockObject(&s->header);
      open.push_back(&s->header);
    }
  for (Object* o : open) {
    pollSerial(asSerial(o));
    unlockObject(o);
  }
}

bool anySerialOpen() {
  return std::any_of(gSerials.begin(), gSerials.end(), [](SerialObject* s) { return s->open; });
}

#define F(name) reinterpret_cast<CodeAddress>(&name)
#define S(member) uint32_t(offsetof(SerialObject, member))
#define P(member) uint32_t(offsetof(SerialPortObject, member))

// Settings are 16-bit and flags single bytes holding 0 or 1; Lookahead reads the queue, so it has
// offset 0 and no setter.
const FieldRow kSerialRows[] = {
    {"Baud", "Integer", F(shortFieldGetter), F(shortFieldSetter), S(baud)},
    {"Bits", "Integer", F(shortFieldGetter), F(shortFieldSetter), S(bits)},
    {"Stop", "Integer", F(shortFieldGetter), F(shortFieldSetter), S(stop)},
    {"Parity", "Integer", F(shortFieldGetter), F(shortFieldSetter), S(parity)},
    {"Port", "Integer", F(shortFieldGetter), F(shortFieldSetter), S(port)},
    {"XON", "Boolean", F(byteFieldGetter), F(byteFieldSetter), S(xon)},
    {"CTS", "Boolean", F(byteFieldGetter), F(byteFieldSetter), S(cts)},
    {"DTR", "Boolean", F(byteFieldGetter), F(byteFieldSetter), S(dtr)},
    {"Lookahead", "String", F(serialLookaheadGetter), nullptr, 0},
    {"SerialPort", "SerialPort", F(objGetter), F(objSetter), S(serialPort)},
};

const FieldRow kSerialPortRows[] = {
    {"Name", "String", F(stringGetter), nullptr, P(name)},
    {"InputDriverName", "String", F(stringGetter), nullptr, P(inputDriverName)},
    {"OutputDriverName", "String", F(stringGetter), nullptr, P(outputDriverName)},
    {"RatedSpeed", "Integer", F(intFieldGetter), nullptr, P(ratedSpeed)},
    {"MaximumSpeed", "Integer", F(intFieldGetter), nullptr, P(maximumSpeed)},
};

// Whether port COMn exists (opens without access rights).
bool portExists(int n) {
  // n counts from 1 and serialDeviceName from 0, so n 3 opens "\\.\COM3"; access 0 asks for
  // neither reading nor writing.
  HANDLE h = openDevice(serialDeviceName(n - 1), 0);
  if (h == INVALID_HANDLE_VALUE) return false;
  CloseHandle(h);
  return true;
}

}  // namespace

void installSerialClasses() {
  ClassRecord* serial = findBuiltInClass("Serial");
  serial->initializer = F(initSerial);
  serial->finalizer = F(finalizeSerial);
  addFieldRows(serial, kSerialRows);
  ClassRecord* port = findBuiltInClass("SerialPort");
  port->finalizer = F(finalizeSerialPort);
  addFieldRows(port, kSerialPortRows);
  addDevicePoller({pollOpenSerials, anySerialOpen});
}

void setSerialStateCalls(SerialStateCalls calls) { gStateCalls = calls; }

int32_t openSerialCount() { return gOpenHandles; }

bool openSerial(SerialObject* s) {
  if (s->open) return true;
  HANDLE h = openDevice(deviceName(s), GENERIC_READ | GENERIC_WRITE);
  if (h == INVALID_HANDLE_VALUE) return false;
  s->handle = h;
  s->open = 1;
  // Counted only once the handle is valid; settings follow at once, so the line starts with the
  // object's values.
  ++gOpenHandles;
  applySerialSettings(s);
  // Reads return at once with whatever is there; writes get their time-out
  // per call.
  COMMTIMEOUTS t{};
  t.ReadIntervalTimeout = MAXDWORD;
  SetCommTimeouts(h, &t);
  return true;
}

void closeSerial(SerialObject* s) {
  // Received bytes are dropped even for a port never opened; resetting open keeps a second close
  // from lowering the count.
  if (s->input) s->input->clear();
  if (s->open) {
    CloseHandle(s->handle);
    --gOpenHandles;
  }
  s->handle = INVALID_HANDLE_VALUE;
  s->open = 0;
}

void applySerialSettings(SerialObject* s) {
  if (!s->open) return;
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  // The device's current block is read first so that fields not set here keep their values; if
  // that read fails nothing is written.
  if (!gStateCalls.get(s->handle, &dcb)) return;
  const SerialLine line = serialLineFor(s->baud, s->bits, s->stop, s->parity);
  dcb.BaudRate = line.baudRate;
  dcb.ByteSize = line.byteSize;
  dcb.Parity = line.parity;
  dcb.StopBits = line.stopBits;
  gStateCalls.set(s->handle, &dcb);
}

bool writeSerial(SerialObject* s, const char* bytes, size_t n) {
  if (!openSerial(s)) return false;
  if (n == 0) return true;
  // Without a write time-out a write that nobody reads would never return.
  COMMTIMEOUTS t{};
  t.ReadIntervalTimeout = MAXDWORD;
  // Only the baud index matters here: index 8 gives 9600, and 100 bytes then allow 709 ms.
  t.WriteTotalTimeoutConstant = serialWriteTimeoutMs(serialLineFor(s->baud, 0, 0, 0).baudRate, n);
  SetCommTimeouts(s->handle, &t);
  // A write that stops short has run into its time-out: the line is stuck,
  // and trying again would only wait as long once more.
  DWORD written = 0;
  return n <= 0xFFFFFFFFu && WriteFile(s->handle, bytes, DWORD(n), &written, nullptr) &&
         written == n;
}

void pollSerial(SerialObject* s) {
  if (s->open) {
    char chunk[kReadPiece];
    size_t taken = 0;
    DWORD got = 0;
    // Stops at the cap, a failed read or an empty read: with 3000 bytes waiting it reads 1024,
    // 1024 and 952, then gets 0.
    while (taken < kPollCap && ReadFile(s->handle, chunk, kReadPiece, &got, nullptr) && got > 0) {
      s->input->append(chunk, got);
      taken += got;
      s->dataPending = 1;
    }
  }
  // A handler that polls the same object, as Read does, only sets dataPending, which a later poll
  // raises.
  if (!s->dataPending || s->polling) return;
  s->dataPending = 0;
  s->polling = 1;
  // The lock keeps the object alive through the handler, so polling can be reset even if the
  // handler released it.
  lockObject(&s->header);
  fireEvent(&s->header, eventDeclaration("Serial", "DataAvailable"));
  s->polling = 0;
  unlockObject(&s->header);
}

std::string takeSerialInput(SerialObject* s, size_t count) { return s->input->take(count); }

std::string serialLookahead(SerialObject* s) {
  return std::string(s->input->data(), s->input->size());
}

void discardSerialInput(SerialObject* s) {
  s->input->clear();
  s->dataPending = 0;
}

int32_t serialPortCount() {
  int32_t n = 0;
  for (int i = 1; i <= kHighestPortProbed; ++i) n += portExists(i) ? 1 : 0;
  return n;
}

Object* newSerialPortObject(int32_t index) {
  if (index < 0) return nullptr;
  for (int i = 1; i <= kHighestPortProbed; ++i) {
    // index counts only existing ports: with COM1 and COM4 present, index 1 passes COM1 (index
    // becomes 0) and builds COM4; a negative index would match the first port, hence the check
    // above.
    if (!portExists(i) || index-- > 0) continue;
    auto* p = reinterpret_cast<SerialPortObject*>(newObjectNamed("SerialPort"));
    const std::string name = "COM" + std::to_string(i);
    p->name = newString(name.c_str());
    p->inputDriverName = newString(name.c_str());
    p->outputDriverName = newString(name.c_str());
    p->ratedSpeed = p->maximumSpeed = 115200;
    return &p->header;
  }
  return nullptr;
}

}  // namespace quil
