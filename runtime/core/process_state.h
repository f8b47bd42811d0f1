// Process-wide values that the start-up code records for the rest of the
// run-time: the instance, the command line and the loaded application image.
#pragma once
#include <windows.h>

#include <cstdint>

namespace quil {

struct ProcessState {
  HINSTANCE instance = nullptr;
  const char* commandLine = "";  // WinMain's argument line, without the program
  uint8_t* codeBase = nullptr;   // the code image, writable and executable
  uint32_t codeLength = 0;
  uint8_t* dataBase = nullptr;  // the relocated data image
  uint32_t dataLength = 0;
  // The modifier word the window layer records at each mouse or key message
  // it handles (0x1000 Control, 0x200 Shift, 0x800 Alt, 0x100 Windows key):
  // what the keyboard's ShiftKey and its kin report.
  uint32_t modifiers = 0;
};

extern ProcessState gProcess;

}  // namespace quil
