#include "message_box.h"

#include <windows.h>

namespace quil {

void showMessage(const std::string& text) {
  // The multiple-document frame's caption replaces "Message" once frames exist.
  MessageBoxA(GetActiveWindow(), text.c_str(), "Message", MB_OK | MB_ICONINFORMATION);
}

}  // namespace quil

#include "entry_points.h"
#include "string_record.h"

extern "C" void __cdecl RuntimeMsgBox(String* text) {
  quil::lockString(text);
  quil::showMessage(quil::cText(text));
  quil::unlockString(text);
}
