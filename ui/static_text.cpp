// The StaticText control: a custom-drawn pane showing its text (Text and
// Caption are one field) in its font, style and TextColor. With MultiLine
// the text wraps at words inside the bounds; otherwise each carriage
// return, line feed or pair of them starts a new line. TextAlign places
// the lines: 0 left, 1 centred, 2 right. While the pane is deactivated
// (AutoDeactivate in an inactive window) the colour is drawn lighter.
#include <windows.h>

#include <cstddef>
#include <string>

#include "language_objects.h"
#include "runtime/core/class_registry.h"
#include "runtime/core/object_model.h"
#include "standard_controls.h"
#include "text_controls.h"
#include "text_lines.h"
#include "top_level_pane.h"

namespace quil {

namespace {

struct StaticTextObject {
  ControlObject control;
  StringRecord* text;
  int32_t textColor;  // 0x00RRGGBB
  int16_t textAlign;
  uint8_t multiLine, reserved1;
  TextStyleFields style;
  uint32_t reserved;
};
static_assert(sizeof(StaticTextObject) == 120, "StaticText instances are 120 bytes");

StaticTextObject* staticText(Object* o) { return reinterpret_cast<StaticTextObject*>(o); }

constexpr TextLayout kLayout = {uint32_t(offsetof(StaticTextObject, text)),
                                uint32_t(offsetof(StaticTextObject, style))};

COLORREF nativeColour(int32_t rgb) {
  return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

}  // namespace

// A component c of 0..255, widened to 16 bits as c * 257, drawn as
// (c * 257 + 0x18000) / 4: a quarter of the way from c towards white,
// brought back to 8 bits.
int32_t deactivatedTextColour(int32_t rgb) {
  int32_t out = 0;
  for (int shift : {16, 8, 0}) {
    const int32_t c = (rgb >> shift) & 0xFF;
    out |= (((c * 257 + 0x18000) / 4) >> 8) << shift;
  }
  return out;
}

namespace {

class StaticTextPane : public TextControlPane {
 public:
  void textChanged(std::string_view) override {
    if (!placing) invalidate();
  }
  void stateChange(int32_t code) override {
    TextControlPane::stateChange(code);
    if (autoDeactivate && (code == kStateWindowActivated || code == kStateWindowDeactivated)) {
      active = code == kStateWindowActivated;
      invalidate();
    }
  }

  void draw(HDC dc) override {
    Object* o = control();
    if (!o || !shown() || closing) return;
    const StaticTextObject* t = staticText(o);
    RECT r = {bounds.left, bounds.top, bounds.right, bounds.bottom};
    // The window's own background behind the text, so a changed text
    // leaves nothing of the old one.
    TopLevelPane* top = topLevel();
    HBRUSH back = top && top->hasBackColor ? CreateSolidBrush(top->backColor) : nullptr;
    FillRect(dc, &r, back ? back : GetSysColorBrush(COLOR_BTNFACE));
    if (back) DeleteObject(back);

    const int32_t colour = active ? t->textColor : deactivatedTextColour(t->textColor);
    HGDIOBJ oldFont = font_ ? SelectObject(dc, font_) : nullptr;
    SetTextColor(dc, nativeColour(colour));
    SetBkMode(dc, TRANSPARENT);
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    const UINT align = t->textAlign == 1 ? DT_CENTER : t->textAlign == 2 ? DT_RIGHT : DT_LEFT;
    const std::string_view text = textOf(t->text);
    if (t->multiLine) {
      DrawTextA(dc, text.data(), int(text.size()), &r, align | DT_WORDBREAK | DT_NOPREFIX);
    } else {
      TEXTMETRICA m;
      GetTextMetricsA(dc, &m);
      RECT line = r;
      for (std::string_view piece : splitTextLines(text)) {
        line.bottom = line.top + m.tmHeight;
        DrawTextA(dc, piece.data(), int(piece.size()), &line,
                  align | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
        line.top = line.bottom;
        if (line.top >= r.bottom) break;
      }
    }
    if (oldFont) SelectObject(dc, oldFont);
  }
};

StaticTextPane* textPaneOf(Object* o) {
  return o ? dynamic_cast<StaticTextPane*>(asControl(o)->pane) : nullptr;
}

void repaint(Object* o) {
  if (StaticTextPane* p = textPaneOf(o)) p->invalidate();
}

int32_t __cdecl colourGetter(Object* o, int32_t) { return o ? staticText(o)->textColor : 0; }
void __cdecl colourSetter(Object* o, int32_t, int32_t rgb) {
  if (!o) return;
  staticText(o)->textColor = rgb & 0xFFFFFF;
  repaint(o);
}
int32_t __cdecl alignGetter(Object* o, int32_t) { return o ? staticText(o)->textAlign : 0; }
void __cdecl alignSetter(Object* o, int32_t, int32_t align) {
  if (!o) return;
  staticText(o)->textAlign = int16_t(align < 0 || align > 2 ? 0 : align);
  repaint(o);
}
int32_t __cdecl multiLineGetter(Object* o, int32_t) { return o ? staticText(o)->multiLine : 0; }
void __cdecl multiLineSetter(Object* o, int32_t, int32_t on) {
  if (!o) return;
  staticText(o)->multiLine = on ? 1 : 0;
  repaint(o);
}

void __cdecl createStaticTextPane(Object* o) {
  StaticTextPane* pane = new StaticTextPane();
  if (!placeTextControl(pane, o, "KQ_Pane", 0, kLayout)) delete pane;
}

void __cdecl finalizeStaticText(Object* o, ClassRecord*) { releaseTextFields(o, kLayout); }

CodeAddress code(const void* f) { return reinterpret_cast<CodeAddress>(f); }

}  // namespace

void installStaticTextClass() {
  ClassRecord* c = findBuiltInClass("StaticText");
  c->finalizer = code((void*)&finalizeStaticText);
  addCaptionProperty(c, "Text", kLayout.caption);
  addCaptionProperty(c, "Caption", kLayout.caption);
  addBuiltInProperty(c, "TextAlign", "Integer", 0, code((void*)&alignGetter),
                     code((void*)&alignSetter), 0);
  addBuiltInProperty(c, "TextColor", "Color", 0, code((void*)&colourGetter),
                     code((void*)&colourSetter), 0);
  addTextStyleProperties(c, kLayout.style);
  addBuiltInProperty(c, "MultiLine", "Boolean", 0, code((void*)&multiLineGetter),
                     code((void*)&multiLineSetter), 0);
  addBuiltInMethod(c, "CreatePane", code((void*)&createStaticTextPane));
}

}  // namespace quil
