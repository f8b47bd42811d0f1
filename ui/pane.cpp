#include "pane.h"

#include <cstring>

#include "language_objects.h"
#include "menu_dispatch.h"
#include "native_control.h"
#include "runtime/core/failed_assertion.h"
#include "runtime/core/object_model.h"
#include "runtime/core/process_state.h"
#include "top_level_pane.h"

namespace quil {

EventSink::EventSink(Object* control) : control_(control) { lockObject(control_); }

EventSink::~EventSink() {
  asControl(control_)->pane = nullptr;
  unlockObject(control_);
}

SubPane::SubPane() = default;

SubPane::~SubPane() {
  delete sink_;
  sink_ = nullptr;
}

void SubPane::release() {
  if (--refs_ == 0) delete this;
}

SubPane* paneOfWindow(HWND hwnd) {
  return hwnd ? reinterpret_cast<SubPane*>(GetWindowLongPtrA(hwnd, 0)) : nullptr;
}

SubPane* applicationPaneOf(HWND hwnd) {
  if (!hwnd) return nullptr;
  if (SubPane* p = nativeControlPane(hwnd)) return p;
  DWORD process = 0;
  GetWindowThreadProcessId(hwnd, &process);
  if (process != GetCurrentProcessId()) return nullptr;
  char cls[16] = {};
  if (GetClassNameA(hwnd, cls, sizeof(cls)) &&
      (_stricmp(cls, "KQWindow") == 0 || _stricmp(cls, "KQ_Pane") == 0))
    return paneOfWindow(hwnd);
  return static_cast<SubPane*>(GetPropA(hwnd, "KQInstance"));
}

SubPane* applicationPaneAround(HWND h) {
  for (; h; h = GetParent(h))
    if (SubPane* p = applicationPaneOf(h)) return p;
  return nullptr;
}

HWND SubPane::nativeParent() const {
  for (const SubPane* p = this; p; p = p->parent)
    if (p->hwnd) return p->hwnd;
  return nullptr;
}

bool SubPane::menuCommand(Object* item) {
  return sink_ && sink_->control() && offerToMenuHandler(sink_->control(), asMenuItem(item));
}

TopLevelPane* SubPane::topLevel() {
  SubPane* p = this;
  while (p->parent) p = p->parent;
  return dynamic_cast<TopLevelPane*>(p);
}

bool SubPane::create(SubPane* parentPane, int32_t key, const Rect16& r, const char* title,
                     const char* className, DWORD style, DWORD exStyle) {
  parent = parentPane;
  tabKey = key;
  bounds = r;
  // The native parent: the last shown child with the same tab page key whose
  // bounds hold the new ones, else the last shown tab control holding them,
  // else the parent's own window.
  SubPane* nativeOwner = nullptr;
  SubPane* tabControl = nullptr;
  for (SubPane* c = parentPane->firstChild; c; c = c->next) {
    if (!c->shown() || !c->hwnd || !c->bounds.contains(r)) continue;
    if (c->tabKey == key && key != 0) nativeOwner = c;
    char cls[32] = "";
    GetClassNameA(c->hwnd, cls, sizeof cls);
    if (std::strcmp(cls, "SysTabControl32") == 0) tabControl = c;
  }
  SubPane* owner = nativeOwner ? nativeOwner : tabControl;
  HWND parentWindow = owner ? owner->hwnd : parentPane->nativeParent();
  if (className && *className) {
    POINT origin = {r.left, r.top};
    if (owner) {
      // Window coordinates to the owner's client coordinates.
      origin.x -= owner->bounds.left;
      origin.y -= owner->bounds.top;
    }
    int32_t height = r.height();
    if (_stricmp(className, "COMBOBOX") == 0) height += 200;  // room for the list
    hwnd = CreateWindowExA(exStyle, className, title ? title : "", style | WS_CHILD | WS_VISIBLE,
                           origin.x, origin.y, r.width(), height, parentWindow, nullptr,
                           gProcess.instance, nullptr);
    if (!hwnd) return false;
    if (_stricmp(className, "KQ_Pane") == 0) {
      SetWindowLongPtrA(hwnd, 0, LONG_PTR(this));
      ownsWindowWord_ = true;
    }
  }
  SubPane** tail = &parentPane->firstChild;
  while (*tail) tail = &(*tail)->next;
  *tail = this;
  closing = false;
  return true;
}

void SubPane::attachSink(EventSink* s) {
  if (sink_) {
    reportFailedAssertion(AssertionSite::SecondEventSink);
    delete s;
    return;
  }
  sink_ = s;
}

bool SubPane::mouseDown(int32_t x, int32_t y, uint32_t modifiers) {
  SubPane* child = childAt(x, y);
  if (!child) return nativeProcedure && replayPress(this, x, y, modifiers);
  PaneHold hold(child);
  return child->mouseDown(x, y, modifiers);
}

SubPane* SubPane::childAt(int32_t x, int32_t y) const {
  SubPane* found = nullptr;
  for (SubPane* c = firstChild; c; c = c->next)
    if (c->shown() && c->bounds.contains(x, y)) found = c;  // later children lie on top
  return found;
}

void SubPane::stateChange(int32_t code) {
  switch (code) {
    case kStateEnable:
    case kStateDisable:
      enabled = code == kStateEnable;
      if (hwnd) EnableWindow(hwnd, enabled);
      break;
    case kStateShow:
    case kStateHide:
      setVisible(code == kStateShow);
      break;
    case kStateWindowActivated:
    case kStateWindowDeactivated:
      if (autoDeactivate && hwnd) EnableWindow(hwnd, code == kStateWindowActivated && enabled);
      break;
  }
  for (SubPane* c = firstChild; c; c = c->next)
    if (code >= kStateWindowActivated) c->stateChange(code);
}

void SubPane::setVisible(bool v) {
  visible_ = v;
  if (tabKey == 0) pageShown_ = v;
  if (hwnd) ShowWindow(hwnd, shown() ? SW_SHOWNA : SW_HIDE);
}

void SubPane::setPageShown(bool v) {
  pageShown_ = v;
  if (hwnd) ShowWindow(hwnd, shown() ? SW_SHOWNA : SW_HIDE);
}

void SubPane::setBounds(const Rect16& r, bool redraw) {
  const Rect16 old = bounds;
  bounds = r;
  if (hwnd) {
    POINT origin = {r.left, r.top};
    // Child windows sit in their native parent's client coordinates; every
    // ancestor pane with a window of its own sits at its own bounds.
    for (SubPane* p = parent; p; p = p->parent)
      if (p->hwnd && p->hwnd == GetParent(hwnd) && p->parent) {
        origin.x -= p->bounds.left;
        origin.y -= p->bounds.top;
        break;
      }
    MoveWindow(hwnd, origin.x, origin.y, r.width(), r.height(), redraw);
  }
  // Children of a pane drawn by its container keep their own bounds.
  (void)old;
}

void SubPane::invalidate() {
  HWND w = nativeParent();
  if (!w) return;
  if (hwnd) {
    InvalidateRect(hwnd, nullptr, TRUE);
  } else {
    RECT r = {bounds.left, bounds.top, bounds.right, bounds.bottom};
    InvalidateRect(w, &r, TRUE);
  }
}

void SubPane::removeFromParent() {
  if (!parent) return;
  for (SubPane** p = &parent->firstChild; *p; p = &(*p)->next)
    if (*p == this) {
      *p = next;
      break;
    }
  next = nullptr;
  parent = nullptr;
}

void SubPane::close() { closeTree(false); }

void SubPane::closeTree(bool nativeGoes) {
  if (closing && !hwnd && !firstChild && !sink_) return;
  closing = true;
  aboutToClose();
  // Children first, newest first; the parent's reference keeps each alive
  // through its close and is given up afterwards. A child's window goes
  // with this pane's window when it is one of its descendants, as every
  // native window of a top-level pane's tree is.
  while (firstChild) {
    SubPane* c = firstChild;
    while (c->next) c = c->next;
    const bool descendant = hwnd && (!parent || (c->hwnd && IsChild(hwnd, c->hwnd)));
    c->closeTree(nativeGoes || descendant);
    c->removeFromParent();
    c->release();
  }
  if (hwnd) {
    if (ownsWindowWord_) SetWindowLongPtrA(hwnd, 0, 0);
    letGoOfNativeControl(this);
    HWND h = hwnd;
    hwnd = nullptr;
    if (!nativeGoes) DestroyWindow(h);
  }
  delete sink_;  // the control forgets its pane (see the sink's owner)
  sink_ = nullptr;
}

}  // namespace quil
