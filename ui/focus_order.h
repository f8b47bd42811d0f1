// Tab and Shift+Tab move the keyboard focus among a window's controls, in
// control order, wrapping around. Only controls that are shown (visible and
// on the current page of their tab panel), enabled and of a native kind that
// takes the focus are visited, so the order runs within the pages shown.
#pragma once
#include <windows.h>

namespace quil {

// True when the message was a Tab key press that moved the focus.
bool moveFocusOnTab(const MSG& msg);

}  // namespace quil
