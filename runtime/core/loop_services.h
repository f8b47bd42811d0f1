// What the main loop offers the libraries beneath it: the hooks through which
// the window layer takes part in each pass (until it registers, there are no
// windows), and objects whose destruction waits for the end of the current
// pass. The loop itself sits on top, in the start-up library; it reads these.
#pragma once
#include <windows.h>

#include <functional>

#include "class_record.h"

namespace quil {

struct WindowLayerHooks {
  std::function<void()> showPendingWindows;  // marked visible, not yet shown
  std::function<bool()> anyWindowOpen;
  std::function<bool()> frameExists;  // the multiple-document frame
  std::function<bool()> allowClose;   // every window consents to closing
  std::function<void()> closeAllWindows;
  std::function<bool(MSG*)> offerMessage;  // shortcuts and the frame; true when taken
  // While true, the loop polls instead of waiting and calls trackMouse at
  // least every 20 ms (drags, entering, moving and leaving).
  std::function<bool()> wantsMousePolling;
  std::function<void()> trackMouse;
};

void setWindowLayerHooks(WindowLayerHooks hooks);
const WindowLayerHooks& windowLayerHooks();

// Objects whose destruction waits for the end of the current loop pass.
void queueDeferredDeletion(Object* o);

// Releases the queued objects, newest first (the loop calls it every pass).
void destroyDeferredObjects();

}  // namespace quil
