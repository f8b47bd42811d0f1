// A window's default and cancel buttons: the first shown, enabled push
// button with Default (or Cancel) set, in pane order. Return presses the
// default button (or the push button holding the focus) and goes on to the
// window; Escape presses the cancel button and is consumed. The default
// button's frame follows the focus: a focused push button shows it, else
// the default button does.
#pragma once
#include <windows.h>

#include "pane.h"

namespace quil {

class PushButtonPane;
class TopLevelPane;

PushButtonPane* findDefaultButton(SubPane* root);
PushButtonPane* findCancelButton(SubPane* root);

// Gives the default frame to `focused` when it is a push button of the
// window, else to the default button, and takes it from every other.
void refreshDefaultFrame(TopLevelPane* window, SubPane* focused);

// The keyboard path for Return and Escape before dispatch: true when the
// key was consumed.
bool offerKeyToDefaultButtons(const MSG& msg);

}  // namespace quil
