// The keyboard path: what happens to a key press before it is dispatched,
// in the main loop and in a modal window's loop alike. A press is offered
// to the shortcuts first; the keys the window acts on by default (Tab,
// Return, Escape) are then offered to the KeyDown handlers, the focused
// control's and then the window's, and only when neither returns True do
// they press the default or cancel button or move the focus.
#pragma once
#include <windows.h>

namespace quil {

// True when the message was taken and must not be dispatched.
bool offerKeyBeforeDispatch(const MSG& msg);

// The character a key's WM_CHAR brings: true (once) when its key was
// already offered to the KeyDown handlers before dispatch, so that they do
// not hear it twice.
bool keyAlreadyOffered(char key);

}  // namespace quil
