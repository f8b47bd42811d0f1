// The run-time fields of the language's Window and Control objects, behind
// the 24-byte object header. Compiled subclasses add their own fields after
// these (Window instances are 120 bytes, Control instances 92).
#pragma once
#include <windows.h>

#include <cstdint>
#include <vector>

#include "geometry.h"
#include "runtime/core/class_record.h"

namespace quil {

class ViewWindow;
class SubPane;
class ControlDictionary;
struct ControlTemplate;

struct WindowObject {
  Object header;
  uint8_t visible;
  uint8_t closeBox, growIcon, zoomIcon;
  ViewWindow* view;  // none while the window has no pane
  Rect16 bounds;     // position and size of the content area on the screen
  Rect16 content;
  Rect16 savedBounds;  // while full screen
  StringRecord* title;
  Object* backdrop;
  uint32_t backdropCache;
  int32_t frame;  // 0..7 as in descriptions
  int32_t placement;
  int32_t backColor;  // 0x00RRGGBB
  int16_t minWidth, minHeight, maxWidth, maxHeight;
  Object* mouseCursor;
  StringRecord* balloonHelp;
  uint8_t hasBackColor, menuBarVisible, fullScreen, reserved1;
  StringRecord* floaterProcess;
  int32_t macProcId;
  ControlDictionary* controls;
  std::vector<ControlTemplate>* templates;
  Object* graphics;  // counted, made on first request
};
static_assert(sizeof(WindowObject) == 120, "Window instances are 120 bytes");

struct ControlObject {
  Object header;
  StringRecord* name;
  int32_t index;  // kNoArrayIndex outside control arrays
  StringRecord* helpTag;
  StringRecord* balloonHelp;
  StringRecord* disabledBalloonHelp;
  int32_t tabPanelIndex;
  Object* mouseCursor;
  WindowObject* owner;  // not counted: the window's dictionary holds the control
  SubPane* pane;        // none until CreatePane
  ViewWindow* view;
  Object* containingCanvas;  // not counted
  uint8_t mouseInside;
  uint8_t visible, enabled, autoDeactivate;
  uint8_t lockLeft, lockTop, lockRight, lockBottom;
  Rect16 bounds;
  uint32_t reserved[2];
};
static_assert(sizeof(ControlObject) == 92, "Control instances are 92 bytes");

constexpr int32_t kNoArrayIndex = int32_t(0x80000000u);

// A MouseCursor object keeps its platform cursor in its first field.
inline HCURSOR cursorHandle(Object* mouseCursor) {
  return mouseCursor ? *reinterpret_cast<HCURSOR*>(reinterpret_cast<uint8_t*>(mouseCursor) + 24)
                     : nullptr;
}

inline WindowObject* asWindow(Object* o) { return reinterpret_cast<WindowObject*>(o); }
inline ControlObject* asControl(Object* o) { return reinterpret_cast<ControlObject*>(o); }

}  // namespace quil
