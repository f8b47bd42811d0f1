// The main loop and its quit and teardown, and the hooks through which the
// window layer takes part (until it registers, there are no windows).
#pragma once
#include <windows.h>

#include <functional>

#include "runtime/objects/class_record.h"

namespace quil {

struct WindowLayerHooks {
  std::function<void()> showPendingWindows;  // marked visible, not yet shown
  std::function<bool()> anyWindowOpen;
  std::function<bool()> frameExists;         // the multiple-document frame
  std::function<bool()> allowClose;          // every window consents to closing
  std::function<void()> closeAllWindows;
  std::function<bool(MSG*)> offerMessage;    // shortcuts and the frame; true when taken
};

void setWindowLayerHooks(WindowLayerHooks hooks);

// Objects whose destruction waits for the end of the current loop pass.
void queueDeferredDeletion(Object* o);

}  // namespace quil
