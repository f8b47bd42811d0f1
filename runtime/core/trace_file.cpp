// lineTrace: compiled code's only trace channel. The first call creates
// "trace.log" in the current directory (truncating an old one); the file
// stays open as an owned resource until teardown. A trace written after
// teardown (compiled code still runs once RuntimeRun has returned) appends
// to the same file instead of wiping what the run traced. Each line ends with
// a carriage return.
#include <windows.h>

#include "entry_points.h"
#include "owned_resources.h"
#include "string_record.h"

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
}  // namespace quil

extern "C" void __cdecl lineTrace(String* text) {
  using namespace quil;
  lockString(text);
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
  if (gTrace) gTrace->writeLine(text ? reinterpret_cast<const char*>(text->buffer + 1) : "",
                                stringLength(text));
  unlockString(text);
}
