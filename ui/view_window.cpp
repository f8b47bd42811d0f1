/*
 * Binds top-level panes to the language's Window objects: each view window raises its Window's
 * events from native ones, moves anchored controls on resize and runs the close sequence. Any
 * handler may close the window, so methods test closing after raising events and hold references
 * to the window and its controls (heldControls, PaneHold) across their loops. gViews carries the
 * pane's list reference, which closeViewWindow drops; the destructor only takes the pane out of
 * the list in case it is still there.
 */
#include "view_window.h"

#include <algorithm>

#include "control_dictionary.h"
#include "menu_bar.h"
#include "menu_dispatch.h"
#include "pane_graphics.h"
#include "runtime/core/class_registry.h"
#include "runtime/core/object_model.h"
#include "window_events.h"

namespace quil {

namespace {

std::vector<ViewWindow*> gViews;  // newest first

// Only the low byte of an event result counts, so 0x100 reads as false.
bool isTrue(uint32_t result) { return (result & 0xFF) != 0; }

uint32_t word(int32_t v) { return uint32_t(v); }

// Every control of the window, each with a reference held by the caller.
std::vector<Object*> heldControls(WindowObject* w) {
  std::vector<Object*> controls;
  // A window without a control dictionary yields an empty list.
  if (!w->controls) return controls;
  for (int32_t i = 0; i < w->controls->count(); ++i) {
    Object* c = w->controls->at(i);
    lockObject(c);
    controls.push_back(c);
  }
  return controls;
}

void releaseAll(const std::vector<Object*>& objects) {
  for (Object* o : objects) unlockObject(o);
}

}  // namespace

ViewWindow::ViewWindow(WindowObject* window) : window_(window) {
  lockObject(&window_->header);
  window_->view = this;
  gViews.insert(gViews.begin(), this);
}

ViewWindow::~ViewWindow() {
  gViews.erase(std::remove(gViews.begin(), gViews.end(), this), gViews.end());
}

const std::vector<ViewWindow*>& viewWindows() { return gViews; }

bool ViewWindow::windowMouseDown(int32_t x, int32_t y) {
  return isTrue(raiseEvent(&window_->header, "Window", "MouseDown", {word(x), word(y)}));
}

void ViewWindow::mouseDrag(int32_t x, int32_t y) {
  if (!closing) raiseEvent(&window_->header, "Window", "MouseDrag", {word(x), word(y)});
}

void ViewWindow::mouseUp(int32_t x, int32_t y) {
  if (!closing) raiseEvent(&window_->header, "Window", "MouseUp", {word(x), word(y)});
}

void ViewWindow::paint(HDC dc) {
  RECT client = {};
  GetClientRect(hwnd, &client);
  const Rect16 area = {0, 0, int16_t(client.bottom), int16_t(client.right)};
  paintWithGraphics(&window_->header, "Window", dc, area, window_->backdrop);
}

void ViewWindow::mouseEntered() { raiseEvent(&window_->header, "Window", "MouseEnter"); }

void ViewWindow::mouseExited() {
  // Controls the mouse was inside are left too.
  for (Object* c : heldControls(window_)) {
    ControlObject* control = asControl(c);
    if (control->mouseInside && !closing) {
      control->mouseInside = 0;
      raiseEvent(c, "RectControl", "MouseExit");
    }
    // Each control is unlocked inside the loop because heldControls locked it and the list itself
    // is not kept.
    unlockObject(c);
  }
  if (!closing) raiseEvent(&window_->header, "Window", "MouseExit");
}

void ViewWindow::mouseMoved(int32_t x, int32_t y) {
  const std::vector<Object*> controls = heldControls(window_);
  // Two passes: every MouseExit is raised before any MouseEnter, so a control is left before a
  // neighbour under the mouse is entered.
  for (Object* c : controls) {
    if (closing) break;
    ControlObject* control = asControl(c);
    const bool under =
        control->pane && control->pane->shown() && control->pane->bounds.contains(x, y);
    if (!under && control->mouseInside) {
      control->mouseInside = 0;
      raiseEvent(c, "RectControl", "MouseExit");
    }
  }
  for (Object* c : controls) {
    if (closing) break;
    ControlObject* control = asControl(c);
    SubPane* pane = control->pane;
    if (!pane || !pane->shown() || !pane->bounds.contains(x, y)) continue;
    if (!control->mouseInside) {
      control->mouseInside = 1;
      raiseEvent(c, "RectControl", "MouseEnter");
    }
    if (closing) break;
    // A canvas speaks in its own coordinates, other controls in the window's.
    int32_t cx = x, cy = y;
    // A canvas at left 10, top 20 with the mouse at 15,30 receives MouseMove 5,10.
    if (isInstanceOf(c, findBuiltInClass("Canvas"))) {
      cx -= pane->bounds.left;
      cy -= pane->bounds.top;
    }
    raiseEvent(c, "RectControl", "MouseMove", {word(cx), word(cy)});
  }
  releaseAll(controls);
  if (!closing) raiseEvent(&window_->header, "Window", "MouseMove", {word(x), word(y)});
}

void ViewWindow::storeBounds() {
  const Rect16 r = clientOnScreen();
  window_->bounds = r;
  window_->content = r;
}

void ViewWindow::moved() {
  storeBounds();
  raiseEvent(&window_->header, "Window", "Moved");
}

void ViewWindow::resized(int32_t dx, int32_t dy) {
  storeBounds();
  bounds = {0, 0, int16_t(window_->content.height()), int16_t(window_->content.width())};
  const std::vector<Object*> controls = heldControls(window_);
  for (Object* c : controls) {
    ControlObject* control = asControl(c);
    // With only LockRight and dx = 30, bounds 10..50 move to 40..80; with LockLeft too they
    // stretch to 10..80. With LockLeft and dx = -60, right becomes max(-10, 10) = 10, a zero
    // width; without LockLeft the floor is 0.
    if (!control->lockRight && !control->lockBottom) continue;  // LockLeft/LockTop alone: stays
    Rect16 r = control->bounds;
    if (control->lockRight) {
      r.right = int16_t(std::max<int32_t>(r.right + dx, control->lockLeft ? r.left : 0));
      if (!control->lockLeft) r.left = int16_t(r.left + dx);
    }
    if (control->lockBottom) {
      r.bottom = int16_t(std::max<int32_t>(r.bottom + dy, control->lockTop ? r.top : 0));
      if (!control->lockTop) r.top = int16_t(r.top + dy);
    }
    // A stretched control never gets a negative size.
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    control->bounds = r;
    if (control->pane) control->pane->setBounds(r, true);
  }
  releaseAll(controls);
  if (!closing) raiseEvent(&window_->header, "Window", "Resized");
}

bool ViewWindow::keyDown(char key) {
  char text[2] = {key, 0};
  // The one-character string is made for the call and its reference released once the handler
  // returns.
  StringRecord* s = newString(text, 1);
  const uint32_t r = raiseEvent(&window_->header, "Window", "KeyDown", {uint32_t(uintptr_t(s))});
  unlockString(s);
  return isTrue(r);
}

void ViewWindow::sizeLimits(int32_t* minW, int32_t* minH, int32_t* maxW, int32_t* maxH) {
  *minW = window_->minWidth;
  *minH = window_->minHeight;
  *maxW = window_->maxWidth > 0 ? window_->maxWidth : 32767;
  *maxH = window_->maxHeight > 0 ? window_->maxHeight : 32767;
}

bool ViewWindow::closeRequest() { return requestClose(this); }

void ViewWindow::activate() {
  showMenuBar(window_->menuBarVisible != 0);
  raiseEvent(&window_->header, "Window", "Activate");
  // Activate is raised first; the children's state change and the enabling pass follow only if its
  // handler left the window open.
  if (!closing) TopLevelPane::activate();
  if (!closing) runEnablingPass();
}

void ViewWindow::deactivate() {
  // The taskbar a window without menu bar hid comes back.
  restoreTaskbar();
  TopLevelPane::deactivate();
  if (!closing) raiseEvent(&window_->header, "Window", "Deactivate");
}

void ViewWindow::close() { closeViewWindow(this); }

bool cancelsClose(ViewWindow* view) {
  PaneHold hold(view);
  Object* w = &view->window()->header;
  // The extra lock keeps the Window object alive through the handler even if the handler drops
  // every other reference to it.
  lockObject(w);
  const bool cancelled = isTrue(raiseEvent(w, "Window", "CancelClose"));
  unlockObject(w);
  return cancelled;
}

bool requestClose(ViewWindow* view) {
  PaneHold hold(view);
  // closed is read after CancelClose because a handler may already have closed the window, and a
  // second close must not run.
  if (cancelsClose(view) || view->closed) return false;
  closeViewWindow(view);
  return true;
}

void closeViewWindow(ViewWindow* view) {
  if (view->closed) return;
  // Setting closed first turns any further call, including close() from a handler, into a no-op.
  view->closed = true;
  PaneHold holdPane(view);
  WindowObject* window = view->window();
  Object* w = &window->header;
  lockObject(w);
  const std::vector<Object*> controls = heldControls(window);

  // 1. Closing: the globals forget the window's panes.
  view->closing = true;
  forgetPanesOf(view);

  // 2. Close events: the controls in control order, then the window.
  for (Object* c : controls) raiseEvent(c, "Control", "Close");
  raiseEvent(w, "Window", "Close");

  // 3. The panes and the native window go; each control forgets its pane.
  view->TopLevelPane::close();

  // 4. The references: the dictionary's, the view window's, the variable's.
  if (window->controls) window->controls->clear();
  window->view = nullptr;
  // The variable holds a reference only while it still points to this window; if it was
  // reassigned, its value is left alone.
  if (view->variable && *view->variable == w) {
    *view->variable = nullptr;
    unlockObject(w);
  }
  view->variable = nullptr;
  // This balances the lock taken in the constructor; the lock taken at the start of this function
  // goes last, after the controls.
  unlockObject(w);  // the view window's reference
  gViews.erase(std::remove(gViews.begin(), gViews.end(), view), gViews.end());
  // PaneHold still holds the pane, so it outlives this release until the function returns.
  view->release();  // the window list's reference to the pane

  releaseAll(controls);
  unlockObject(w);
}

void closeAllViewWindows() {
  while (!gViews.empty()) closeViewWindow(gViews.front());
}

}  // namespace quil
