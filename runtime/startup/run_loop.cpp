// RuntimeRun: the message loop on the main thread, and the end of the run.

#include <windows.h>
#include <mmsystem.h>
#include <ole2.h>

#include "runtime/core/application_state.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/events.h"
#include "runtime/core/loop_services.h"
#include "runtime/core/object_model.h"
#include "runtime/core/owned_resources.h"
#include "runtime/core/periodic_tasks.h"

namespace quil {

namespace {

bool gQuitting = false;
DWORD gLastBackgroundTick = 0;

bool windowOpen() { return windowLayerHooks().anyWindowOpen && windowLayerHooks().anyWindowOpen(); }
bool frameExists() { return windowLayerHooks().frameExists && windowLayerHooks().frameExists(); }

// Takes one message: without waiting while periodic tasks exist, but
// instead of spinning it sleeps until the next task is due or a message
// arrives. Returns false when there was none; sets *quit on WM_QUIT.
bool pollingMouse() {
  return windowLayerHooks().wantsMousePolling && windowLayerHooks().wantsMousePolling();
}

void trackMouse() {
  if (windowLayerHooks().trackMouse) windowLayerHooks().trackMouse();
}

bool peek(MSG* msg, bool* quit) {
  if (!PeekMessageA(msg, nullptr, 0, 0, PM_REMOVE)) return false;
  if (msg->message == WM_QUIT) *quit = true;
  return !*quit;
}

// Takes one message: without waiting while periodic tasks exist or the
// window layer tracks the mouse, but instead of spinning it sleeps until the
// next task or mouse poll is due or a message arrives. Returns false when
// there was none; sets *quit on WM_QUIT.
bool takeMessage(MSG* msg, bool* quit) {
  PeriodicTasks& tasks = runLoopTasks();
  // With no window and no frame this pass ends the loop (step 6): waiting
  // for a message first would wait for ever.
  if (!frameExists() && !windowOpen()) return peek(msg, quit);
  const bool polling = pollingMouse();
  const bool devices = devicesWantShortWait();
  if (polling || devices || !tasks.empty()) {
    if (polling) trackMouse();
    if (peek(msg, quit) || *quit) return !*quit;
    uint32_t wait = polling ? 20 : 0xFFFFFFFF;
    if (devices && wait > kDevicePollMs) wait = kDevicePollMs;
    if (!tasks.empty()) {
      const uint32_t units = tasks.unitsUntilNextDue();
      if (units == 0) return false;
      if (units * 16 < wait) wait = units * 16;
    }
    MsgWaitForMultipleObjectsEx(0, nullptr, wait, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    return false;
  }
  if (GetMessageA(msg, nullptr, 0, 0) <= 0) {
    *quit = true;
    return false;
  }
  return true;
}

void tearDown() {
  // Windows close one at a time until none is left; the sound and media
  // layers release their devices here once they exist.
  if (windowLayerHooks().closeAllWindows) windowLayerHooks().closeAllWindows();
  OleUninitialize();
  destroyOwnedResources();
}

}  // namespace

}  // namespace quil

using namespace quil;

extern "C" {

int32_t __cdecl RuntimeRun(void) {
  bool quit = false;
  while (!quit) {
    // Drops are delivered here once drag and drop exists.
    if (windowLayerHooks().showPendingWindows) windowLayerHooks().showPendingWindows();
    MSG msg;
    if (takeMessage(&msg, &quit)) {
      if (!(windowLayerHooks().offerMessage && windowLayerHooks().offerMessage(&msg))) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      }
    }
    destroyDeferredObjects();
    // The idle control is served here once it exists.
    pollDevices();
    if (!frameExists() && !windowOpen()) quit = true;
    runLoopTasks().runDue();
  }
  tearDown();
  return 0;
}

void __cdecl RuntimeBackgroundTask(void) {
  const DWORD now = timeGetTime();
  if (now == gLastBackgroundTick) return;
  runLoopTasks().runDue();
  gLastBackgroundTick = timeGetTime();
}

int32_t __cdecl ApplicationQuit(void) {
  if (gQuitting) return 0;
  gQuitting = true;
  if (windowLayerHooks().allowClose && !windowLayerHooks().allowClose()) {
    gQuitting = false;
    return 0;
  }
  fireEvent(gApplication.application, eventDeclaration("Application", "Close"));
  if (windowLayerHooks().closeAllWindows) windowLayerHooks().closeAllWindows();
  gQuitting = false;
  raiseNewException("EndException");
  return 1;  // only without an application image, where a raise returns
}

}  // extern "C"
