// The ScrollBar and Slider controls: a native scroll bar or trackbar,
// horizontal when wider than tall. Minimum, Value, Maximum, LineStep and PageStep live in the
// object and are mirrored into the bar with 32-bit scroll information; a thumb's position is read
// with GetScrollInfo (a trackbar's with TBM_GETPOS), since the message's position field holds only
// 16 bits and wraps past 65535.
#include <windows.h>
#include <commctrl.h>

#include "control_panes.h"
#include "language_objects.h"
#include "runtime/core/class_registry.h"
#include "standard_controls.h"
#include "window_events.h"

namespace quil {

namespace {

// One layout serves both ScrollBar and Slider objects. The five int32 fields follow the order of
// Field, so fieldOf and the property parameters index them the same way.
struct ScrollBarObject {
  ControlObject control;
  int32_t minimum, value, maximum, lineStep, pageStep;
  uint8_t liveScroll, slider, reserved[2];  // slider: a trackbar's pane
  uint32_t reserved2;
};
static_assert(sizeof(ScrollBarObject) == 120, "ScrollBar and Slider instances are 120 bytes");

// installScroller passes each property name's position as its parameter, 0 for Minimum through 4
// for PageStep, and the getter and setter map it back with fieldOf.
enum Field : int32_t { kMinimum, kValue, kMaximum, kLineStep, kPageStep };

ScrollBarObject* scrollBar(Object* o) { return reinterpret_cast<ScrollBarObject*>(o); }
// A parameter outside 0..4 gives null, which the getter turns into 0 and the setter into no
// change.
int32_t* fieldOf(ScrollBarObject* s, int32_t which) {
  int32_t* fields[] = {&s->minimum, &s->value, &s->maximum, &s->lineStep, &s->pageStep};
  return which >= 0 && which < 5 ? fields[which] : nullptr;
}

// Copies the object's fields into the native control. It does nothing before a pane with a window
// exists; both pane creators call it once the pane is placed.
void updateBar(ScrollBarObject* s) {
  SubPane* pane = s->control.pane;
  if (!pane || !pane->hwnd) return;
  if (s->slider) {
    SendMessageA(pane->hwnd, TBM_SETRANGEMIN, FALSE, s->minimum);
    SendMessageA(pane->hwnd, TBM_SETRANGEMAX, FALSE, s->maximum);
    SendMessageA(pane->hwnd, TBM_SETLINESIZE, 0, s->lineStep);
    SendMessageA(pane->hwnd, TBM_SETPAGESIZE, 0, s->pageStep);
    SendMessageA(pane->hwnd, TBM_SETPOS, TRUE, s->value);
    return;
  }
  // With a mask of only range and position, the zero nPage here is not applied.
  SCROLLINFO info = {sizeof info, SIF_RANGE | SIF_POS, s->minimum, s->maximum, 0, s->value, 0};
  SetScrollInfo(pane->hwnd, SB_CTL, &info, TRUE);
}

class ScrollBarPane : public ControlPane {
 public:
  LRESULT notification(UINT message, WPARAM wParam, LPARAM, bool* handled) override {
    *handled = false;
    if ((message != WM_HSCROLL && message != WM_VSCROLL) || closing) return 0;
    *handled = true;
    Object* o = control();
    if (!o) return 0;
    ScrollBarObject* s = scrollBar(o);
    SCROLLINFO info = {sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(hwnd, SB_CTL, &info);
    // The new value is worked out in 64 bits so a step cannot overflow. With value 2147483600 and
    // LineStep 100, SB_LINEDOWN gives 2147483700, which the clamp below brings back to maximum.
    int64_t v = s->value;
    switch (LOWORD(wParam)) {
      case SB_LINEUP:
        v -= s->lineStep;
        break;
      case SB_LINEDOWN:
        v += s->lineStep;
        break;
      case SB_PAGEUP:
        v -= s->pageStep;
        break;
      case SB_PAGEDOWN:
        v += s->pageStep;
        break;
      case SB_THUMBPOSITION:
        v = info.nTrackPos;
        break;
      case SB_THUMBTRACK:
        // Without LiveScroll a drag changes nothing until the thumb is released, which arrives as
        // SB_THUMBPOSITION.
        if (!s->liveScroll) return 0;
        v = info.nTrackPos;
        break;
      case SB_TOP:
        v = s->minimum;
        break;
      case SB_BOTTOM:
        v = s->maximum;
        break;
      default:
        return 0;
    }
    if (v < s->minimum) v = s->minimum;
    if (v > s->maximum) v = s->maximum;
    if (v == s->value) return 0;
    s->value = int32_t(v);
    // The scroll bar control does not move its own thumb, so the clamped value is written back.
    SetScrollPos(hwnd, SB_CTL, s->value, TRUE);
    raiseEvent(o, "ScrollBar", "ValueChanged");
    return 0;
  }
};

// The trackbar moves itself; every notification but a live drag's is read
// back from its 32-bit position.
class SliderPane : public ControlPane {
 public:
  LRESULT notification(UINT message, WPARAM wParam, LPARAM, bool* handled) override {
    *handled = false;
    if ((message != WM_HSCROLL && message != WM_VSCROLL) || closing) return 0;
    *handled = true;
    Object* o = control();
    if (!o) return 0;
    ScrollBarObject* s = scrollBar(o);
    // Without LiveScroll a drag in progress is skipped, and a later notification reads the final
    // position.
    if (LOWORD(wParam) == TB_THUMBTRACK && !s->liveScroll) return 0;
    const int32_t v = int32_t(SendMessageA(hwnd, TBM_GETPOS, 0, 0));
    if (v == s->value) return 0;
    s->value = v;
    raiseEvent(o, "Slider", "ValueChanged");
    return 0;
  }
};

void __cdecl createSliderPane(Object* o) {
  SliderPane* pane = new SliderPane();
  const Rect16& r = asControl(o)->bounds;
  // The trackbar is vertical unless its bounds are strictly wider than tall, so square bounds give
  // a vertical trackbar.
  const DWORD style = TBS_NOTICKS | (r.width() > r.height() ? 0 : TBS_VERT);
  // A control that already has a pane keeps it, and the new pane is discarded.
  if (asControl(o)->pane || !placeControlPane(pane, o, TRACKBAR_CLASSA, style)) {
    delete pane;
    return;
  }
  // The flag is set only once the trackbar exists, so updateBar sends it trackbar messages rather
  // than scroll information.
  scrollBar(o)->slider = 1;
  updateBar(scrollBar(o));
}

// Defaults for a new object: a maximum of 100, steps of 1 and 20, and live dragging on.
void __cdecl initScrollBar(Object* o, ClassRecord*) {
  ScrollBarObject* s = scrollBar(o);
  s->maximum = 100;
  s->lineStep = 1;
  s->pageStep = 20;
  s->liveScroll = 1;
}

void __cdecl createScrollBarPane(Object* o) {
  ScrollBarPane* pane = new ScrollBarPane();
  const Rect16& r = asControl(o)->bounds;
  const DWORD style = r.width() > r.height() ? SBS_HORZ : SBS_VERT;
  if (asControl(o)->pane || !placeControlPane(pane, o, "SCROLLBAR", style)) {
    delete pane;
    return;
  }
  updateBar(scrollBar(o));
}

int32_t __cdecl scrollerBoolGetter(Object* o, int32_t) { return o ? scrollBar(o)->liveScroll : 0; }
void __cdecl scrollerBoolSetter(Object* o, int32_t, int32_t v) {
  if (o) scrollBar(o)->liveScroll = v ? 1 : 0;
}

}  // namespace

int32_t __cdecl scrollerPropGetter(Object* o, int32_t which) {
  int32_t* f = o ? fieldOf(scrollBar(o), which) : nullptr;
  return f ? *f : 0;
}

// Only a Value write is clamped into the range: Value 150 with Minimum 0 and Maximum 100 stores
// 100. Writes to Minimum, Maximum or the steps are stored as given, and then the control is
// refreshed.
void __cdecl scrollerPropSetter(Object* o, int32_t which, int32_t v) {
  int32_t* f = o ? fieldOf(scrollBar(o), which) : nullptr;
  if (!f) return;
  *f = v;
  ScrollBarObject* s = scrollBar(o);
  if (which == kValue) {  // the value stays inside the range
    if (s->value > s->maximum) s->value = s->maximum;
    if (s->value < s->minimum) s->value = s->minimum;
  }
  updateBar(s);
}

namespace {

// Both classes share the initializer, properties and accessors; only the pane they create differs.
void installScroller(const char* className, void(__cdecl* createPane)(Object*)) {
  ClassRecord* c = findBuiltInClass(className);
  c->initializer = reinterpret_cast<CodeAddress>(&initScrollBar);
  const char* names[] = {"Minimum", "Value", "Maximum", "LineStep", "PageStep"};
  for (int32_t i = 0; i < 5; ++i)
    addBuiltInProperty(c, names[i], "Integer", 0,
                       reinterpret_cast<CodeAddress>(&scrollerPropGetter),
                       reinterpret_cast<CodeAddress>(&scrollerPropSetter), uint32_t(i));
  addBuiltInProperty(c, "LiveScroll", "Boolean", 128,
                     reinterpret_cast<CodeAddress>(&scrollerBoolGetter),
                     reinterpret_cast<CodeAddress>(&scrollerBoolSetter), 0);
  addBuiltInMethod(c, "CreatePane", reinterpret_cast<CodeAddress>(createPane));
}

}  // namespace

void installScrollBarClass() {
  installScroller("ScrollBar", &createScrollBarPane);
  installScroller("Slider", &createSliderPane);
}

}  // namespace quil
