// Fixture pieces of the communication tests under Wine: the built-in
// classes installed once, and a message pump that runs until a condition
// holds or a time limit passes.
#pragma once
#include <windows.h>

#include <functional>
#include <string>

#include "comm/comm_classes.h"
#include "runtime/core/block_allocator.h"
#include "runtime/core/class_registry.h"
#include "runtime/core/string_record.h"

namespace quil::testing {

inline void installClasses() {
  static bool allocator = (initBlockAllocator(), true);
  (void)allocator;
  registerBuiltInClasses();
  installCommClasses();
}

// Dispatches messages until `done` holds; false when it did not within
// `limitMs`.
inline bool pumpUntil(const std::function<bool()>& done, DWORD limitMs = 5000) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > limitMs) return false;
    MSG msg;
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    } else {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
  }
  return true;
}

inline std::string bytesOf(StringRecord* s) {
  std::string out(reinterpret_cast<const char*>(stringBytes(s)), size_t(stringLength(s)));
  unlockString(s);
  return out;
}

}  // namespace quil::testing
