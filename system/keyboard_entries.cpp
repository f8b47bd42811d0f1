// The keyboard object's members and the mouse. Modifier properties read the
// word the window layer recorded at its last mouse or key message; the
// Async members ask the system for the keys' present state.
#include <windows.h>

#include "key_codes.h"
#include "runtime/core/class_registry.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/process_state.h"
#include "screen_list.h"
#include "system_services.h"

using namespace quil;

namespace {

// Codes outside 0..255, such as the -1 that virtualKeyOfKeyCode gives for no key, answer false
// without calling the system. Otherwise the high bit of GetAsyncKeyState tells whether the key is
// held right now.
bool keyDown(int32_t virtualKey) {
  return virtualKey >= 0 && virtualKey <= 255 && (GetAsyncKeyState(virtualKey) & 0x8000);
}

}  // namespace

extern "C" {

// Reads the word recorded at the last mouse or key message, not the live keyboard. A bit outside
// the four modifiers masks to zero, so 0x400 always answers 0.
int32_t __cdecl modifierKeyGetter(Object*, int32_t bit) {
  return (gProcess.modifiers & uint32_t(bit) & (kShiftBit | kCommandBit | kControlBit | kOptionBit))
             ? 1
             : 0;
}

// Live state: Command is either Windows key and Option is Alt (VK_MENU). Any other bit answers 0.
int32_t __cdecl asyncModifierKeyGetter(Object*, int32_t bit) {
  switch (bit) {
    case kShiftBit:
      return keyDown(VK_SHIFT);
    case kCommandBit:
      return keyDown(VK_LWIN) || keyDown(VK_RWIN);
    case kControlBit:
      return keyDown(VK_CONTROL);
    case kOptionBit:
      return keyDown(VK_MENU);
    default:
      return 0;
  }
}

int32_t __cdecl keyboardAsyncKeyDown(Object*, int32_t code) {
  return keyDown(virtualKeyOfKeyCode(code)) ? 1 : 0;
}

// The position is in screen coordinates, and it is 0 when the cursor position cannot be read.
int32_t __cdecl getMouseX(void) {
  POINT p{};
  return GetCursorPos(&p) ? p.x : 0;
}

int32_t __cdecl getMouseY(void) {
  POINT p{};
  return GetCursorPos(&p) ? p.y : 0;
}

// The primary button is the right one when the user swapped them.
int32_t __cdecl getMouseDown(void) {
  return keyDown(GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON) ? 1 : 0;
}

}  // extern "C"

namespace quil {

// Runs once: later calls return at once. The built-in classes are registered first so that
// Sys$Keyboard can be found. Four properties then read the recorded word and four ask the system,
// each row carrying its modifier bit.
void installSystemClasses() {
  static bool done = false;
  if (done) return;
  // The flag is set before any registering, so a call made during the installation returns instead
  // of adding everything twice.
  done = true;
  registerBuiltInClasses();
  ClassRecord* keyboard = findBuiltInClass("Sys$Keyboard");
  const struct {
    const char* name;
    CodeAddress getter;
    int32_t bit;
  } rows[] = {
      {"ShiftKey", reinterpret_cast<CodeAddress>(&modifierKeyGetter), kShiftBit},
      {"CommandKey", reinterpret_cast<CodeAddress>(&modifierKeyGetter), kCommandBit},
      {"ControlKey", reinterpret_cast<CodeAddress>(&modifierKeyGetter), kControlBit},
      {"OptionKey", reinterpret_cast<CodeAddress>(&modifierKeyGetter), kOptionBit},
      {"AsyncShiftKey", reinterpret_cast<CodeAddress>(&asyncModifierKeyGetter), kShiftBit},
      {"AsyncCommandKey", reinterpret_cast<CodeAddress>(&asyncModifierKeyGetter), kCommandBit},
      {"AsyncControlKey", reinterpret_cast<CodeAddress>(&asyncModifierKeyGetter), kControlBit},
      {"AsyncOptionKey", reinterpret_cast<CodeAddress>(&asyncModifierKeyGetter), kOptionBit},
  };
  for (const auto& r : rows)
    addBuiltInProperty(keyboard, r.name, "Boolean", 0, r.getter, nullptr, uint32_t(r.bit));
  addBuiltInMethod(keyboard, "AsyncKeyDown", reinterpret_cast<CodeAddress>(&keyboardAsyncKeyDown));
  // The Screen class gets its properties in the same one-time pass.
  installScreenClass();
}

}  // namespace quil
