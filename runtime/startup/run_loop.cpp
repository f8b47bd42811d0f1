// RuntimeRun: the message loop on the main thread, and the end of the run.
#include "run_loop.h"

#include <windows.h>
#include <mmsystem.h>
#include <ole2.h>

#include <vector>

#include "application_state.h"
#include "entry_points.h"
#include "owned_resources.h"
#include "periodic_tasks.h"
#include "runtime/objects/events.h"
#include "runtime/objects/object_model.h"

namespace quil {

namespace {

WindowLayerHooks gWindows;
std::vector<Object*> gDeferredDeletions;
bool gQuitting = false;
DWORD gLastBackgroundTick = 0;

bool windowOpen() { return gWindows.anyWindowOpen && gWindows.anyWindowOpen(); }
bool frameExists() { return gWindows.frameExists && gWindows.frameExists(); }


// Takes one message: without waiting while periodic tasks exist, but
// instead of spinning it sleeps until the next task is due or a message
// arrives. Returns false when there was none; sets *quit on WM_QUIT.
bool takeMessage(MSG* msg, bool* quit) {
  PeriodicTasks& tasks = runLoopTasks();
  // With no window and no frame this pass ends the loop (step 6): waiting
  // for a message first would wait for ever.
  if (!frameExists() && !windowOpen()) {
    if (!PeekMessageA(msg, nullptr, 0, 0, PM_REMOVE)) return false;
    if (msg->message == WM_QUIT) *quit = true;
    return !*quit;
  }
  if (!tasks.empty()) {
    if (PeekMessageA(msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg->message == WM_QUIT) *quit = true;
      return !*quit;
    }
    const uint32_t units = tasks.unitsUntilNextDue();
    if (units > 0)
      MsgWaitForMultipleObjectsEx(0, nullptr, units * 16, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    return false;
  }
  if (GetMessageA(msg, nullptr, 0, 0) <= 0) {
    *quit = true;
    return false;
  }
  return true;
}

void destroyDeferred() {
  while (!gDeferredDeletions.empty()) {
    Object* o = gDeferredDeletions.back();
    gDeferredDeletions.pop_back();
    unlockObject(o);
  }
}

void tearDown() {
  // Windows close one at a time until none is left; the sound and media
  // layers release their devices here once they exist.
  if (gWindows.closeAllWindows) gWindows.closeAllWindows();
  OleUninitialize();
  destroyOwnedResources();
}

}  // namespace

void setWindowLayerHooks(WindowLayerHooks hooks) { gWindows = std::move(hooks); }

void queueDeferredDeletion(Object* o) { gDeferredDeletions.push_back(o); }

}  // namespace quil

using namespace quil;

extern "C" {

int32_t __cdecl RuntimeRun(void) {
  bool quit = false;
  while (!quit) {
    // Drops are delivered here once drag and drop exists.
    if (gWindows.showPendingWindows) gWindows.showPendingWindows();
    MSG msg;
    if (takeMessage(&msg, &quit)) {
      if (!(gWindows.offerMessage && gWindows.offerMessage(&msg))) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      }
    }
    destroyDeferred();
    // The idle control and the serial ports are served here once they exist.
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
  if (gWindows.allowClose && !gWindows.allowClose()) {
    gQuitting = false;
    return 0;
  }
  fireEvent(gApplication.application, eventDeclaration("Application", "Close"));
  if (gWindows.closeAllWindows) gWindows.closeAllWindows();
  gQuitting = false;
  raiseNewException("EndException");
  return 1;  // only without an application image, where a raise returns
}

}  // extern "C"
