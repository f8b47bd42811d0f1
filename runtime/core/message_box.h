// The run-time's plain message box: owned by the frontmost window of the
// application if there is one, captioned "Message", information icon, OK.
#pragma once
#include <string>

namespace quil {

void showMessage(const std::string& text);

}  // namespace quil
