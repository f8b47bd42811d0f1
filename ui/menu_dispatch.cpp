#include "menu_dispatch.h"

#include <windows.h>

#include <vector>

#include "menu_bar.h"
#include "pane.h"
#include "runtime/base/case_fold.h"
#include "runtime/core/call_compiled.h"
#include "runtime/core/class_registry.h"
#include "runtime/core/loop_services.h"
#include "runtime/core/object_model.h"
#include "runtime/objects/builtins/global_objects.h"
#include "tools/sdk/image_format.h"
#include "view_window.h"
#include "window_events.h"

namespace quil {

namespace {

bool isTrue(uint32_t result) { return (result & 0xFF) != 0; }

// The view window in front: the active one, else the topmost shown one.
ViewWindow* frontViewWindow() {
  if (HWND active = GetActiveWindow())
    if (auto* v = dynamic_cast<ViewWindow*>(applicationPaneOf(GetAncestor(active, GA_ROOT))))
      return v->closing ? nullptr : v;
  for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT))
    if (auto* v = dynamic_cast<ViewWindow*>(applicationPaneOf(h)))
      if (!v->closing && IsWindowVisible(h)) return v;
  return nullptr;
}

// Every item of the bar, each held for the length of a pass.
std::vector<Object*> heldItems() {
  std::vector<Object*> items;
  for (Menu* m : allMenus())
    for (MenuItemObject* item : m->items) {
      lockObject(&item->header);
      items.push_back(&item->header);
    }
  return items;
}

// A Quit item nobody handled quits as the application's Quit does, without
// the end exception (there is no compiled code to unwind here): every window
// must agree, then the application hears Close and the windows close, which
// ends the main loop.
bool quitByMenu() {
  const WindowLayerHooks& hooks = windowLayerHooks();
  if (hooks.allowClose && !hooks.allowClose()) return true;
  if (Object* app = applicationObject()) {  // locked for us
    raiseEvent(app, "Application", "Close");
    unlockObject(app);
  }
  if (hooks.closeAllWindows) hooks.closeAllWindows();
  return true;
}

}  // namespace

CodeAddress menuHandlerOf(const Object* o, const StringRecord* itemName) {
  if (!o || !itemName) return nullptr;
  for (const ClassRecord* c = o->cls; c; c = c->superclass)
    for (const Hook* h = c->hooks; h; h = h->next)
      if (h->key == kMenuHandlerHookKey && h->code && h->name &&
          equalFolded(cText(h->name), size_t(stringLength(h->name)), cText(itemName),
                      size_t(stringLength(itemName))))
        return h->code;
  return nullptr;
}

bool offerToMenuHandler(Object* o, MenuItemObject* item) {
  CodeAddress code = menuHandlerOf(o, item->name);
  if (!code) return false;
  const uint32_t args[2] = {uint32_t(uintptr_t(o)), uint32_t(item->index)};
  return isTrue(quilCallCompiled(code, args, item->index == kNoArrayIndex ? 1 : 2));
}

SubPane* focusPane() {
  for (HWND h = GetFocus(); h; h = GetParent(h)) {
    SubPane* p = applicationPaneOf(h);
    if (!p) continue;
    return p->parent && !p->closing ? p : nullptr;  // a top-level window is no focus pane
  }
  return nullptr;
}

bool runMenuCommand(uint32_t commandId, bool excludeApplication) {
  MenuItemObject* item = itemOfCommand(commandId);
  if (!item) return false;
  Object* held = &item->header;
  lockObject(held);
  bool handled = false;
  if (SubPane* focus = focusPane()) {
    PaneHold hold(focus);
    handled = focus->menuCommand(held);
  }
  if (!handled) {
    if (ViewWindow* front = frontViewWindow()) {
      Object* window = &front->window()->header;
      lockObject(window);
      handled = offerToMenuHandler(window, item);
      unlockObject(window);
    }
  }
  if (!handled && !excludeApplication) {
    Object* app = applicationObject();  // locked for us
    handled = offerToMenuHandler(app, item);
    unlockObject(app);
  }
  if (!handled) handled = isTrue(raiseEvent(held, "MenuItem", "Action"));
  if (!handled && isInstanceOf(held, findBuiltInClass("QuitMenuItem"))) handled = quitByMenu();
  unlockObject(held);
  return handled;
}

void runEnablingPass() {
  if (!menuBarBuilt()) return;
  const std::vector<Object*> items = heldItems();
  // Every item starts grey, but a Quit item, which can always act, starts
  // enabled; handlers may still grey it.
  ClassRecord* quit = findBuiltInClass("QuitMenuItem");
  for (Object* o : items) asMenuItem(o)->enabled = isInstanceOf(o, quit) ? 1 : 0;
  for (Object* o : items) raiseEvent(o, "MenuItem", "EnableMenu");
  if (SubPane* focus = focusPane()) {
    PaneHold hold(focus);
    focus->enableMenuItems();
  }
  if (ViewWindow* front = frontViewWindow()) {
    Object* window = &front->window()->header;
    lockObject(window);
    raiseEvent(window, "Window", "EnableMenuItems");
    unlockObject(window);
  }
  if (Object* app = applicationObject()) {  // locked for us
    raiseEvent(app, "Application", "EnableMenuItems");
    unlockObject(app);
  }
  applyMenuStates();
  for (Object* o : items) unlockObject(o);
}

}  // namespace quil
