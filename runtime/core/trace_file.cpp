// The trace file, "trace.log": the first line creates it in the current
// directory (truncating an old one); it stays open as an owned resource, so
// that teardown or an uncaught exception closes it. A trace written after
// teardown (compiled code still runs once RuntimeRun has returned) appends to
// the same file instead of wiping what the run traced. Each line ends with a
// carriage return.
#include "trace_file.h"

#include <windows.h>

#include "owned_resources.h"

namespace quil {
namespace {

class TraceFile : public OwnedResource {
 public:
  explicit TraceFile(HANDLE h) : handle_(h) {}
  ~TraceFile() override;
  void writeLine(const char* bytes, int32_t length) {
    DWORD written = 0;
    if (length > 0) WriteFile(handle_, bytes, DWORD(length), &written, nullptr);
    WriteFile(handle_, "\r", 1, &written, nullptr);
  }

 private:
  HANDLE handle_;
};

TraceFile* gTrace = nullptr;
bool gCreated = false;  // this process made trace.log already

TraceFile::~TraceFile() {
  CloseHandle(handle_);
  if (gTrace == this) gTrace = nullptr;
}

}  // namespace

void writeTraceLine(const char* bytes, int32_t length) {
  if (!gTrace) {
    HANDLE h = CreateFileA("trace.log", GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                           gCreated ? OPEN_ALWAYS : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      if (gCreated) SetFilePointer(h, 0, nullptr, FILE_END);
      gCreated = true;
      gTrace = new TraceFile(h);
      addOwnedResource(gTrace);
    }
  }
  if (gTrace) gTrace->writeLine(bytes, length);
}

}  // namespace quil
