// MsgBox: the run-time's plain message box.
#include "entry_points.h"
#include "message_box.h"
#include "string_record.h"

extern "C" void __cdecl RuntimeMsgBox(String* text) {
  quil::lockString(text);
  quil::showMessage(quil::cText(text));
  quil::unlockString(text);
}
