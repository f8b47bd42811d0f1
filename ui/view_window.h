// View windows: the top-level panes built from window descriptions, each
// bound to its language Window object. The view window holds a counted
// reference to the Window object; the object points back without one. The
// view window raises the window's events itself and runs the close sequence.
#pragma once
#include <vector>

#include "language_objects.h"
#include "top_level_pane.h"

namespace quil {

class ViewWindow : public TopLevelPane {
 public:
  // Binds the Window object (taking a reference) and stores the pane in it.
  explicit ViewWindow(WindowObject* window);
  ~ViewWindow() override;

  WindowObject* window() const { return window_; }
  // The application's variable for this window: it holds one reference,
  // released and cleared when the window is destroyed.
  Object** variable = nullptr;
  // Set once the close sequence has run (or the native window never came).
  bool closed = false;

  bool windowMouseDown(int32_t x, int32_t y) override;
  void mouseDrag(int32_t x, int32_t y) override;
  void mouseUp(int32_t x, int32_t y) override;
  void paint(HDC dc) override;
  void mouseEntered() override;
  void mouseExited() override;
  void mouseMoved(int32_t x, int32_t y) override;
  void moved() override;
  void resized(int32_t dx, int32_t dy) override;
  bool keyDown(char key) override;
  void sizeLimits(int32_t* minW, int32_t* minH, int32_t* maxW, int32_t* maxH) override;
  bool closeRequest() override;
  void activate() override;
  void deactivate() override;
  void close() override;

  // Records the content rectangle on the screen in the Window object.
  void storeBounds();

 private:
  WindowObject* window_;
};

// Every view window, newest first.
const std::vector<ViewWindow*>& viewWindows();

// Raises CancelClose; true when a handler returned True.
bool cancelsClose(ViewWindow* view);

// Raises CancelClose; unless a handler returned True, closes the window.
// True when the window closed.
bool requestClose(ViewWindow* view);

// The close sequence: Close events (controls, then the window), then panes
// and native windows destroyed, then the references released. References to
// the window and its controls are held across the whole sequence, so no
// handler ever runs on a freed object and each is released exactly once.
void closeViewWindow(ViewWindow* view);

// Closes the newest view window until none is left.
void closeAllViewWindows();

}  // namespace quil
