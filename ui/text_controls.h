// What the controls that show a caption or text share: the text style
// fields of the object (TextFont, TextSize, Bold, Italic, Underline), their
// properties, and a control pane that holds a font of the shared font cache
// for them. Native panes (push button, radio button, group box) show the
// caption as their window text and take the font with WM_SETFONT; a
// custom-drawn pane (static text) draws with it.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "control_panes.h"
#include "runtime/core/class_record.h"
#include "runtime/core/string_record.h"

namespace quil {

struct TextStyleFields {
  StringRecord* font;  // empty: the system font
  int32_t size;        // points; 0: the default size
  uint8_t bold, italic, underline, reserved;
};
static_assert(sizeof(TextStyleFields) == 12, "a text style is three words");

std::string_view textOf(StringRecord* s);

class TextControlPane : public ControlPane {
 public:
  ~TextControlPane() override;
  // The caption or text changed: a native pane shows it as its window text.
  virtual void textChanged(std::string_view text);
  // The style changed: the pane takes the font for it (the old one given
  // back), tells its native window and repaints.
  virtual void styleChanged(const TextStyleFields& style);
  HFONT font() const { return font_; }

  // While the pane is being placed: its new window already shows the
  // caption and paints in full once shown, so neither the text nor the
  // style asks for a redraw (each is a round trip to the window server).
  bool placing = false;

 protected:
  HFONT font_ = nullptr;
};

// Where a class keeps its caption and its style, as offsets in the object.
struct TextLayout {
  uint32_t caption;
  uint32_t style;
};

// Registers a String property (Caption, Text) stored at layout.caption whose
// setter tells the pane, and the five style properties.
void addCaptionProperty(ClassRecord* c, const char* name, uint32_t offset);
void addTextStyleProperties(ClassRecord* c, uint32_t styleOffset);

// Places a text control pane (see placeControlPane) and gives it the
// object's caption and style; false (the pane not placed) when the native
// window cannot be made.
bool placeTextControl(TextControlPane* pane, Object* o, const char* className, DWORD style,
                      const TextLayout& layout);

// Releases the caption and the font name (for the class's finalizer).
void releaseTextFields(Object* o, const TextLayout& layout);

template <class T>
T* fieldAt(Object* o, uint32_t offset) {
  return reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(o) + offset);
}

}  // namespace quil
