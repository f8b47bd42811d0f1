/*
 * Holds the main loop's process-wide state: the window layer's hooks, the registered device
 * pollers and a stack of objects whose final release waits for destroyDeferredObjects.
 */
#include "loop_services.h"

#include <vector>

#include "object_model.h"

namespace quil {

namespace {
WindowLayerHooks gWindows;
std::vector<Object*> gDeferredDeletions;
std::vector<DevicePoller> gDevicePollers;
}  // namespace

void addDevicePoller(DevicePoller poller) { gDevicePollers.push_back(std::move(poller)); }

void pollDevices() {
  for (const DevicePoller& p : gDevicePollers) p.poll();
}

bool devicesWantShortWait() {
  for (const DevicePoller& p : gDevicePollers)
    if (p.wantsShortWait()) return true;
  return false;
}

void setWindowLayerHooks(WindowLayerHooks hooks) { gWindows = std::move(hooks); }

const WindowLayerHooks& windowLayerHooks() { return gWindows; }

void queueDeferredDeletion(Object* o) { gDeferredDeletions.push_back(o); }

void destroyDeferredObjects() {
  while (!gDeferredDeletions.empty()) {
    Object* o = gDeferredDeletions.back();
    // Popped before unlocking, so an object queued while another is released is still drained by
    // this same loop.
    gDeferredDeletions.pop_back();
    unlockObject(o);
  }
}

}  // namespace quil
