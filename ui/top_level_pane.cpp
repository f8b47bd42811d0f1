/*
 * Keeps the window layer's global lists and creates top-level native windows. frameStyle turns a
 * frame code into Win32 styles, and createWindow uses them to size and create a "KQWindow", stores
 * the pane in its window word and puts the pane at the front of the window list (and of the modal
 * list for modal codes). close takes the pane out of both lists, moves the menu bar on and drops
 * mouse tracking through forgetPanesOf. The tracking pane holds a reference from startTracking
 * until finishTracking or forgetPanesOf releases it.
 */
#include "top_level_pane.h"

#include <algorithm>

#include "menu_bar.h"
#include "runtime/core/failed_assertion.h"
#include "runtime/core/process_state.h"

namespace quil {

namespace {

std::vector<TopLevelPane*> gWindows;  // newest first
std::vector<HWND> gModal;             // newest first
SubPane* gTracking = nullptr;

}  // namespace

// Frame 3, for example, yields code 1, which isFloatingFrameCode accepts; values outside 0..7 fall
// back to 8, the same code as frame 0.
int32_t frameCodeForFrame(int32_t frame) {
  static const int32_t kCodes[8] = {8, 3, 2, 1, 4, 5, 6, 9};
  return frame >= 0 && frame < 8 ? kCodes[frame] : 8;
}

bool isModalFrameCode(int32_t code) {
  return code == 2 || code == 3 || code == 4 || code == 5 || code == 7 || code == 10;
}

bool isFloatingFrameCode(int32_t code) { return code == 1 || code == 9; }

// Codes 0, 6 and 8 give a plain captioned window, 1 and 9 a captioned popup, and 2, 3, 4, 5, 7 and
// 10 modal popups, the same set isModalFrameCode accepts. Modal codes drop growIcon, so they get
// no thick frame and growable is false. Any other code, negative ones included, returns false and
// leaves out untouched.
bool frameStyle(int32_t code, bool closeBox, bool growIcon, bool zoomIcon, FrameStyle* out) {
  DWORD style = 0, ex = 0;
  bool modal = false;
  switch (code) {
    case 0:
    case 6:
    case 8:
      style = WS_CAPTION;
      break;
    case 1:
    case 9:
      style = WS_POPUP | WS_CAPTION;
      ex = 0x188;
      break;
    case 2:
    case 10:
      style = WS_POPUP | WS_DLGFRAME;
      modal = true;
      break;
    case 3:
      style = WS_POPUP | WS_CAPTION;
      ex = WS_EX_DLGMODALFRAME;
      modal = true;
      break;
    case 4:
      style = WS_POPUP | WS_BORDER;
      modal = true;
      break;
    case 5:
      style = WS_POPUP | WS_BORDER;
      ex = WS_EX_CLIENTEDGE;
      modal = true;
      break;
    case 7:
      style = WS_POPUP | WS_BORDER;
      ex = 0x380;
      modal = true;
      break;
    default:
      return false;
  }
  const bool growable = growIcon && !modal;
  if (closeBox) style |= WS_SYSMENU;
  if (growable) style |= WS_THICKFRAME;
  // Minimize and maximize buttons are only shown with a system menu, so zoomIcon adds WS_SYSMENU
  // even without a close box.
  if (zoomIcon) style |= WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_SYSMENU;
  *out = {style, ex, growable};
  return true;
}

TopLevelPane::TopLevelPane() = default;

TopLevelPane::~TopLevelPane() {
  if (controlBrush) DeleteObject(controlBrush);
}

bool TopLevelPane::createWindow(const std::string& text, const Rect16& content, int32_t code,
                                bool closeBox, bool growIcon, bool zoomIcon) {
  FrameStyle fs;
  if (!frameStyle(code, closeBox, growIcon, zoomIcon, &fs)) {
    reportFailedAssertion(AssertionSite::FrameCodeUnknown);
    return false;
  }
  title = text;
  frameCode = code;
  growBox = fs.growable;
  // The pane's own bounds start at 0,0 and take the content's height and width; Rect16 is ordered
  // top, left, bottom, right.
  bounds = {0, 0, int16_t(content.height()), int16_t(content.width())};
  // The outer rectangle from the real styles, so frames and captions of
  // every kind (tool windows, dialog frames, client edges) come out right.
  // The first document window made while no window holds the menu bar is
  // created with it.
  HMENU menu = menuForNewWindow(code);
  RECT outer = {content.left, content.top, content.right, content.bottom};
  // The menu flag lets the outer rectangle grow by the menu bar's height, so the client area still
  // matches content.
  AdjustWindowRectEx(&outer, fs.style, menu != nullptr, fs.exStyle);
  hwnd = CreateWindowExA(fs.exStyle, "KQWindow", title.c_str(), fs.style, outer.left, outer.top,
                         outer.right - outer.left, outer.bottom - outer.top, nullptr, menu,
                         gProcess.instance, nullptr);
  if (!hwnd) return false;
  if (menu) adoptMenuBar(hwnd);
  SetWindowLongPtrA(hwnd, 0, LONG_PTR(this));
  ownsWindowWord_ = true;
  // Inserting at the front keeps both lists newest first, which blockedByModal relies on.
  gWindows.insert(gWindows.begin(), this);
  if (isModalFrameCode(code)) gModal.insert(gModal.begin(), hwnd);
  RECT client;
  GetClientRect(hwnd, &client);
  lastClient = {0, 0, int16_t(client.bottom), int16_t(client.right)};
  closing = false;
  return true;
}

bool TopLevelPane::mouseDown(int32_t x, int32_t y, uint32_t modifiers) {
  if (SubPane::mouseDown(x, y, modifiers)) return true;
  // closing is tested again after windowMouseDown because its handler may close the window, and
  // tracking must not start on a closed pane.
  if (closing || !windowMouseDown(x, y) || closing) return false;
  startTracking(this, hwnd);
  return true;
}

void TopLevelPane::sizeLimits(int32_t* minW, int32_t* minH, int32_t* maxW, int32_t* maxH) {
  *minW = *minH = 0;
  *maxW = *maxH = 32767;
}

// The base pane has no veto, so a close request always closes it and reports true.
bool TopLevelPane::closeRequest() {
  close();
  return true;
}

void TopLevelPane::activate() {
  windowActive = true;
  for (SubPane* c = firstChild; c; c = c->next) c->stateChange(kStateWindowActivated);
}

void TopLevelPane::deactivate() {
  windowActive = false;
  for (SubPane* c = firstChild; c; c = c->next) c->stateChange(kStateWindowDeactivated);
}

// The old brush is deleted rather than recoloured, and the whole client area is invalidated so the
// new colour shows.
void TopLevelPane::setBackColor(uint32_t win32Color, bool has) {
  backColor = win32Color;
  hasBackColor = has;
  if (controlBrush) DeleteObject(controlBrush);
  controlBrush = nullptr;
  if (hwnd) InvalidateRect(hwnd, nullptr, TRUE);
}

Rect16 TopLevelPane::clientOnScreen() const {
  RECT c = {0, 0, 0, 0};
  if (hwnd) {
    GetClientRect(hwnd, &c);
    MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&c), 2);
  }
  // Without a native window this is an all-zero rectangle.
  return {int16_t(c.top), int16_t(c.left), int16_t(c.bottom), int16_t(c.right)};
}

void TopLevelPane::close() {
  // Returns early only when a close already ran and the native window is gone.
  if (closing && !hwnd) return;
  forgetPanesOf(this);
  // Win32 would destroy the menu bar with its window: it moves on first.
  releaseMenuBar(hwnd);
  gWindows.erase(std::remove(gWindows.begin(), gWindows.end(), this), gWindows.end());
  gModal.erase(std::remove(gModal.begin(), gModal.end(), hwnd), gModal.end());
  SubPane::close();
  // The controls' back-colour brush goes with the controls, not with the
  // pane object, which a reference (the pane under the mouse) may keep.
  if (controlBrush) DeleteObject(controlBrush);
  controlBrush = nullptr;
}

const std::vector<TopLevelPane*>& topLevelPanes() { return gWindows; }

const std::vector<HWND>& modalWindows() { return gModal; }

// With gModal = {B, A}, both visible, blockedByModal(A) is true and blockedByModal(B) false;
// hidden modal windows are skipped.
bool blockedByModal(HWND hwnd) {
  // Only the first visible modal window blocks: a modal window that opened
  // another one is itself blocked, the newest one never is.
  for (HWND m : gModal)
    if (IsWindowVisible(m)) return m != hwnd;
  return false;
}

SubPane* trackingPane() { return gTracking; }

void startTracking(SubPane* pane, HWND capture) {
  // The pane tracked so far gives up its reference before the new pane takes one.
  if (gTracking) gTracking->release();
  gTracking = pane;
  pane->addRef();
  SetCapture(capture);
}

void finishTracking(int32_t x, int32_t y) {
  SubPane* p = gTracking;
  if (!p) return;
  // gTracking is cleared and capture released before mouseUp runs, so a handler sees no stale
  // tracking pane; the reference is dropped last so the pane lives through mouseUp.
  gTracking = nullptr;
  ReleaseCapture();
  p->mouseUp(x, y);
  p->release();
}

void forgetPanesOf(TopLevelPane* window) {
  // A tracking pane inside the closing window is released without receiving mouseUp.
  if (gTracking && gTracking->topLevel() == window) {
    SubPane* p = gTracking;
    gTracking = nullptr;
    ReleaseCapture();
    p->release();
  }
}

}  // namespace quil
