// Panes of the controls this layer draws itself: a plain custom pane
// ("KQ_Pane") for controls without a pane kind of their own, and the canvas,
// a container pane that raises MouseDown, MouseDrag and MouseUp in its own
// coordinates (drag and up only after MouseDown returned True).
#pragma once
#include "pane.h"

namespace quil {

class ControlPane : public SubPane {
 public:
  Object* control() const { return sink() ? sink()->control() : nullptr; }
};

class CanvasPane : public ControlPane {
 public:
  bool mouseDown(int32_t x, int32_t y, uint32_t modifiers) override;
  void mouseDrag(int32_t x, int32_t y) override;
  void mouseUp(int32_t x, int32_t y) override;
  // The Backdrop, then Paint with a Graphics on the canvas.
  void draw(HDC dc) override;
};

// The CreatePane routines registered for the control classes: each builds
// the pane of a control object (window coordinates from its bounds) under
// its window's top-level pane.
void __cdecl createCustomPane(Object* control);
void __cdecl createCanvasPane(Object* control);

// Gives a control pane created by any CreatePane its place in the pane tree
// and native window (showing `title`). False when the native window cannot
// be made.
bool placeControlPane(SubPane* pane, Object* control, const char* className, DWORD style,
                      DWORD exStyle = 0, const char* title = "");

}  // namespace quil
