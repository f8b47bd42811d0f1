// A Windows program that fails on purpose through the run-time, so that the
// end-to-end tests see its failure reports exactly as a user would:
//
//   failure_probe assert     reports failed assertion 4 at RuntimeMain : 449;
//                            if that returns, writes continued.txt, ends with 7
//   failure_probe oom-small  runs out of memory feeding the small-block lists
//   failure_probe oom-large  runs out of memory on a large block
//
// Running out of memory is brought about by a system heap that refuses
// everything, not by exhausting the machine. An out-of-memory hook writes
// hook.txt saying whether the reserve had been given back when it ran.
#include <windows.h>

#include <cstring>
#include <string>

#include "runtime/core/block_allocator.h"
#include "runtime/core/failed_assertion.h"

namespace {

constexpr int kContinuedExitCode = 7;  // unlike the 0 of ExitProcess(0)

void writeFile(const char* name, const char* text) {
  HANDLE h = CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  DWORD put = 0;
  WriteFile(h, text, DWORD(std::strlen(text)), &put, nullptr);
  CloseHandle(h);
}

void* refuse(uint32_t, void*) { return nullptr; }
void releaseNothing(void*, void*) {}

void noteHook() {
  writeFile("hook.txt", quil::outOfMemoryReserveHeld() ? "reserve held" : "reserve released");
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
  quil::initBlockAllocator();
  std::string mode = commandLine ? commandLine : "";
  mode.erase(mode.find_last_not_of(' ') + 1);

  if (mode == "assert") {
    quil::reportFailedAssertion(quil::AssertionSite::DeferredLinkUnresolved);
  } else if (mode == "oom-small" || mode == "oom-large") {
    quil::addOutOfMemoryHook(noteHook);
    quil::setBlockAllocatorSystemHeap(quil::SystemHeap{refuse, releaseNothing, nullptr});
    quil::allocateBlock(mode == "oom-small" ? 16 : 4096);
  } else {
    return 2;
  }
  writeFile("continued.txt", "continued");
  return kContinuedExitCode;
}
