// Top-level window panes ("KQWindow" native windows) and the lists the
// window layer keeps of them: every top-level pane (newest first), the
// modal windows (newest first) and the pane that is tracking the mouse.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "pane.h"

namespace quil {

// Frame codes: the language's Frame values 0..7 map to 8, 3, 2, 1, 4, 5, 6, 9.
int32_t frameCodeForFrame(int32_t frame);
bool isModalFrameCode(int32_t code);
bool isFloatingFrameCode(int32_t code);  // 1 and 9

struct FrameStyle {
  DWORD style;
  DWORD exStyle;
  bool growable;
};
// Style and extended style of a frame code with the window's boxes; false
// for codes of 11 or more.
bool frameStyle(int32_t code, bool closeBox, bool growIcon, bool zoomIcon, FrameStyle* out);

class TopLevelPane : public SubPane {
 public:
  TopLevelPane();
  ~TopLevelPane() override;

  // Creates the native window whose client area covers `content` (screen
  // coordinates), with outer edges computed for its real styles.
  bool createWindow(const std::string& title, const Rect16& content, int32_t frameCode,
                    bool closeBox, bool growIcon, bool zoomIcon);

  bool mouseDown(int32_t x, int32_t y, uint32_t modifiers) override;
  void close() override;

  // The window's own events; the view window raises them in the language.
  virtual bool windowMouseDown(int32_t /*x*/, int32_t /*y*/) { return false; }
  virtual void paint(HDC /*dc*/) {}
  virtual void mouseEntered() {}
  virtual void mouseExited() {}
  virtual void mouseMoved(int32_t /*x*/, int32_t /*y*/) {}
  virtual void moved() {}
  virtual void resized(int32_t /*dx*/, int32_t /*dy*/) {}
  // Size limits of the content area: min width, min height, max width, max height.
  virtual void sizeLimits(int32_t* minW, int32_t* minH, int32_t* maxW, int32_t* maxH);
  // WM_CLOSE: true when the window went away.
  virtual bool closeRequest();
  virtual void activate();
  virtual void deactivate();

  void setBackColor(uint32_t win32Color, bool has);
  // Client rectangle in screen coordinates.
  Rect16 clientOnScreen() const;

  std::string title;
  int32_t frameCode = 8;
  bool hasBackColor = false;
  uint32_t backColor = 0xFFFFFF;  // 0x00BBGGRR
  bool windowActive = false;
  bool growBox = false;
  bool mouseInside = false;
  HBRUSH controlBrush = nullptr;  // back colour for controls' WM_CTLCOLOR*
  Rect16 lastClient;
};

// Every top-level pane, newest first.
const std::vector<TopLevelPane*>& topLevelPanes();
// Native handles of modal windows, newest first.
const std::vector<HWND>& modalWindows();
// True when the first visible modal window is another window than `hwnd`.
bool blockedByModal(HWND hwnd);

// The pane that returned True from a mouse press and now receives drags and
// the button's release; null when none.
SubPane* trackingPane();
void startTracking(SubPane* pane, HWND capture);
void finishTracking(int32_t x, int32_t y);
// Forgets every global that points into a closing window.
void forgetPanesOf(TopLevelPane* window);

}  // namespace quil
