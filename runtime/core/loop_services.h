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

// Devices the loop polls once per pass (serial ports): `poll` runs after the
// deferred deletions; while `wantsShortWait` answers true the loop never
// waits longer than kDevicePollMs for a message, so that bytes arriving
// while no window message comes are still seen.
struct DevicePoller {
  std::function<void()> poll;
  std::function<bool()> wantsShortWait;
};
constexpr DWORD kDevicePollMs = 16;

void addDevicePoller(DevicePoller poller);
void pollDevices();
bool devicesWantShortWait();

// Objects whose destruction waits for the end of the current loop pass.
void queueDeferredDeletion(Object* o);

// Releases the queued objects, newest first (the loop calls it every pass).
void destroyDeferredObjects();

}  // namespace quil
