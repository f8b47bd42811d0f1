#include "exception_unwinder.h"

#include <windows.h>

#include <cstring>

#include "class_registry.h"
#include "class_table.h"
#include "entry_points.h"
#include "failed_assertion.h"
#include "message_box.h"
#include "object_model.h"
#include "owned_resources.h"
#include "process_state.h"
#include "resume_handler.h"
#include "unwind_scope.h"
#include "runtime/base/byte_order.h"
#include "tools/sdk/image_format.h"

namespace quil {

namespace {

std::string gUncaughtMessage;

// Frames lie on this thread's stack; compiled return addresses in the code
// image. Anything else is asked of the memory manager.
bool readable(uintptr_t address, size_t n) {
  const NT_TIB* tib;
  __asm__("movl %%fs:0x18, %0" : "=r"(tib));  // this thread's information block
  const uintptr_t stackLow = uintptr_t(tib->StackLimit), stackHigh = uintptr_t(tib->StackBase);
  if (address >= stackLow && address + n <= stackHigh && address + n > address) return true;
  const uintptr_t code = uintptr_t(gProcess.codeBase);
  if (code && address >= code && address + n <= code + gProcess.codeLength) return true;
  MEMORY_BASIC_INFORMATION info;
  for (uintptr_t a = address; a < address + n;) {
    if (!VirtualQuery(reinterpret_cast<const void*>(a), &info, sizeof info)) return false;
    if (info.State != MEM_COMMIT || (info.Protect & (PAGE_NOACCESS | PAGE_GUARD))) return false;
    a = uintptr_t(info.BaseAddress) + info.RegionSize;
  }
  return true;
}

// A return address leads into compiled code when it lies in the code image
// (when one is loaded) and carries a call-site marker: EB n 90.
bool isCompiledCallSite(const uint8_t* r) {
  const uintptr_t code = uintptr_t(gProcess.codeBase);
  if (code && (uintptr_t(r) < code || uintptr_t(r) + 3 > code + gProcess.codeLength)) return false;
  return readable(uintptr_t(r), 3) && r[0] == kCallSiteJump && r[2] == kCallSiteNop;
}

void releaseStringSlot(uintptr_t slot) {
  auto** p = reinterpret_cast<StringRecord**>(slot);
  StringRecord* s = *p;
  *p = nullptr;
  unlockString(s);
}

void releaseObjectSlot(uintptr_t slot) {
  auto** p = reinterpret_cast<Object**>(slot);
  Object* o = *p;
  *p = nullptr;
  unlockObject(o);
}

// The call-site entries behind the marker, within the bytes the marker's
// jump skips: argument slots to release, and kind 7. Returns whether the
// caller's catch clauses apply.
bool releaseCallSiteArguments(const uint8_t* r, uintptr_t frame) {
  const uint8_t* p = r + 3;
  const uint8_t* end = r + 2 + r[1];
  bool catchesApply = true;
  while (p + 1 < end) {
    const uint8_t kind = p[1];  // behind the entry's introducing byte
    p += 2;
    if (kind == kCallSiteEnd) break;
    if (kind == kCallSiteInHandler) {
      catchesApply = false;
      continue;
    }
    if ((kind == kCallSiteStringArgument || kind == kCallSiteObjectArgument) && p + 1 < end) {
      const uintptr_t slot = frame + 8 + p[1];  // first argument of the call, plus b
      p += 2;
      if (kind == kCallSiteStringArgument)
        releaseStringSlot(slot);
      else
        releaseObjectSlot(slot);
      continue;
    }
    reportFailedAssertion(AssertionSite::CallSiteEntryUnknown);
    break;
  }
  return catchesApply;
}

// The frame map of the routine that contains r: behind the first C9 C3 2F
// at or after r. Null when it cannot be found within readable code.
const uint8_t* frameMapAfter(const uint8_t* r) {
  const uint8_t* codeEnd = gProcess.codeBase ? gProcess.codeBase + gProcess.codeLength : nullptr;
  for (const uint8_t* p = r;; ++p) {
    const uint32_t n = kRoutineEndMarkerSize;
    if (codeEnd ? p + n > codeEnd : !readable(uintptr_t(p), n)) return nullptr;
    if (isRoutineEndMarker(p)) return p + n;
  }
}

[[noreturn]] void endUncaught(Object* exception) {
  const char* className = "";
  for (const ClassRecord* c = exception->cls; c && !*className; c = c->superclass)
    className = cText(c->name);
  if (!isInstanceOf(exception, findBuiltInClass("EndException"))) {
    std::string text = gUncaughtMessage;
    const size_t at = text.find("%1");
    if (at != std::string::npos) text.replace(at, 2, className);
    showMessage(text);
  }
  destroyOwnedResources();
  ExitProcess(0);
}

}  // namespace

void setUncaughtExceptionMessage(const std::string& message) { gUncaughtMessage = message; }

void raiseThroughCompiledCode(Object* exception, bool adopt) {
  if (!adopt) lockObject(exception);  // the exception holds itself while it travels
  uintptr_t frame = uintptr_t(__builtin_frame_address(0));
  for (;;) {
    if (!readable(frame, 12)) break;
    const uintptr_t next = *reinterpret_cast<const uint32_t*>(frame);
    const auto* r = reinterpret_cast<const uint8_t*>(*reinterpret_cast<const uint32_t*>(frame + 4));
    if (!readable(uintptr_t(r), 4)) break;

    if (isCompiledCallSite(r)) {
      const bool catchesApply = releaseCallSiteArguments(r, frame);
      const uint8_t* map = frameMapAfter(r);
      if (map) {
        for (const uint8_t* p = map;;) {
          if (!readable(uintptr_t(p), 7)) break;
          const uint8_t kind = *p++;
          if (kind == kFrameMapEnd) break;
          if (kind == kFrameCatch) {
            const ClassRecord* cls = classAt(int16_t(readBE16(p)));
            const uint8_t* displacement = p + 2;
            const auto* handler = displacement + int32_t(readBE32(displacement));
            p += 6;
            if (catchesApply && isInstanceOf(exception, cls)) {
              // Native frames between the raise and here are abandoned:
              // what they hold is given back first.
              leaveScopesBelow(frame + 8);
              *reinterpret_cast<Object**>(next - 4) = exception;  // the travelling reference
              quilResumeHandler(handler, uint32_t(next), uint32_t(frame + 8));
            }
          } else if (kind == kFrameStringLocal || kind == kFrameObjectLocal) {
            const uintptr_t slot = next + intptr_t(int16_t(readBE16(p)));
            p += 2;
            if (kind == kFrameStringLocal)
              releaseStringSlot(slot);
            else
              releaseObjectSlot(slot);
          }
        }
        *reinterpret_cast<Object**>(next - 4) = nullptr;
      }
    }
    if (next < frame || next - frame > 4096) break;
    frame = next;
  }
  endUncaught(exception);
}

}  // namespace quil
