// The pane tree: every visible element of a window is a pane, a rectangle in
// window coordinates, usually backed by a native child window. Children are
// kept in creation order; hit testing runs the other way, so the
// last-created child is on top. Panes are reference counted: the parent (or
// the window list) holds one reference, and the window procedures hold one
// while they dispatch to a pane, so a handler that closes the window never
// leaves a procedure running on a freed pane.
#pragma once
#include <windows.h>

#include <cstdint>

#include "geometry.h"
#include "runtime/core/class_record.h"

namespace quil {

class TopLevelPane;

// State codes sent down the tree.
enum PaneState : int32_t {
  kStateEnable = 5,
  kStateDisable = 6,
  kStateShow = 7,
  kStateHide = 8,
  kStateWindowActivated = 1000,
  kStateWindowDeactivated = 1001,
};

// The pane's way back to its language control: a counted reference, given
// up when the pane is destroyed (the control then forgets its pane).
class EventSink {
 public:
  explicit EventSink(Object* control);
  ~EventSink();
  Object* control() const { return control_; }

 private:
  Object* control_;
};

class SubPane {
 public:
  SubPane();
  virtual ~SubPane();

  void addRef() { ++refs_; }
  void release();

  // Appends to the parent's children, finds the native parent and creates
  // the native window (none when className is empty).
  bool create(SubPane* parent, int32_t tabKey, const Rect16& bounds, const char* title,
              const char* className, DWORD style, DWORD exStyle);

  void attachSink(EventSink* sink);
  EventSink* sink() const { return sink_; }

  // Mouse: x, y in window coordinates. A container offers the press to its
  // children from last to first; true when someone handled it. A native
  // control's pane with no child there hands the press to its control.
  virtual bool mouseDown(int32_t x, int32_t y, uint32_t modifiers);
  virtual void mouseDrag(int32_t /*x*/, int32_t /*y*/) {}
  virtual void mouseUp(int32_t /*x*/, int32_t /*y*/) {}
  virtual void draw(HDC /*dc*/) {}
  // A key as the KeyDown event's one-character string takes it; true when
  // a handler consumed it.
  virtual bool keyDown(char /*key*/) { return false; }
  virtual void stateChange(int32_t code);
  virtual void setBounds(const Rect16& r, bool redraw);
  // Sent by the notification router: WM_COMMAND, WM_NOTIFY, scroll and owner
  // draw reach the pane whose native window sent them.
  virtual LRESULT notification(UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/,
                               bool* handled) {
    *handled = false;
    return 0;
  }

  // A chosen menu item offered to the focus pane: by default to the menu
  // handlers of its control's class. True when handled.
  virtual bool menuCommand(Object* item);
  // The enabling pass asks the focus pane to enable the items it serves.
  virtual void enableMenuItems() {}

  // Destroys the children, the native window and the sink; the pane leaves
  // its parent's list. Safe to call twice.
  virtual void close();
  // Called once as the pane starts closing (directly or with its window),
  // while its native window and sink still exist: a pane finishes its own
  // work here (an open edit, its GDI objects).
  virtual void aboutToClose() {}

  // The frontmost visible child containing the point, or null.
  SubPane* childAt(int32_t x, int32_t y) const;

  bool shown() const { return visible_ && pageShown_; }
  void setVisible(bool v);
  void setPageShown(bool v);
  void invalidate();

  TopLevelPane* topLevel();
  HWND nativeParent() const;

  Rect16 bounds;
  HWND hwnd = nullptr;
  SubPane* parent = nullptr;
  SubPane* firstChild = nullptr;
  SubPane* next = nullptr;
  int32_t tabKey = 0;
  bool enabled = true;
  bool active = true;
  bool autoDeactivate = false;
  bool closing = true;  // under construction until create() completes
  HCURSOR cursor = nullptr;
  // A native control's own procedure, while the run-time's subclasses it.
  WNDPROC nativeProcedure = nullptr;

 protected:
  void removeFromParent();
  // Closes the subtree. With `nativeGoes` the native windows are left to
  // go with an ancestor's window, which Win32 destroys with its children in
  // one call, instead of being destroyed one by one.
  void closeTree(bool nativeGoes);
  bool visible_ = true;
  bool pageShown_ = true;
  bool ownsWindowWord_ = false;  // a KQ_Pane or KQWindow window holds this pane

 private:
  int32_t refs_ = 1;
  EventSink* sink_ = nullptr;
};

// Holds a reference on a pane for the length of a scope.
class PaneHold {
 public:
  explicit PaneHold(SubPane* p) : p_(p) {
    if (p_) p_->addRef();
  }
  ~PaneHold() {
    if (p_) p_->release();
  }
  PaneHold(const PaneHold&) = delete;
  PaneHold& operator=(const PaneHold&) = delete;

 private:
  SubPane* p_;
};

// The pane stored in a KQ_Pane or KQWindow native window's first word.
SubPane* paneOfWindow(HWND hwnd);

// The application's pane of any native window: a KQ_Pane or KQWindow
// window's, or a native control's (its "KQInstance" property); null for
// windows of other classes or of other processes, whose words are no panes.
SubPane* applicationPaneOf(HWND hwnd);
// The application's pane of the native window or of its nearest native
// ancestor that has one.
SubPane* applicationPaneAround(HWND hwnd);

}  // namespace quil
