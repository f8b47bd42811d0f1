#include "message_box.h"

#include <windows.h>

namespace quil {

void showMessage(const std::string& text) {
  // The multiple-document frame's caption replaces "Message" once frames exist.
  MessageBoxA(GetActiveWindow(), text.c_str(), "Message", MB_OK | MB_ICONINFORMATION);
}

}  // namespace quil
