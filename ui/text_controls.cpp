/*
 * Stores the caption and the five text style properties in each object and passes changes to the
 * object's TextControlPane. Each getter and setter is a cdecl function that addBuiltInProperty
 * registers with an offset into the object, and that offset comes back to it as the second
 * argument. A setter first writes the field and then, if the object has a text pane, calls
 * textChanged or styleChanged. styleChanged gets a font for the whole style from the shared cache
 * and sends it with WM_SETFONT. placeTextControl creates the native window and gives it the text
 * and style with placing set, so no redraw is asked for; releaseTextFields drops the two strings
 * the fields hold.
 */
#include "text_controls.h"

#include "graphics/font_cache.h"
#include "language_objects.h"
#include "runtime/core/class_registry.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/object_model.h"

namespace quil {

namespace {

// A control without a font name or size shows the system font at 12 points,
// as a Graphics does before it is told otherwise.
FontKey fontKeyOf(const TextStyleFields& s) {
  std::string name(textOf(s.font));
  // Any nonzero flag byte counts as on; with no font and size 0 the key is System at 12 points.
  return {name.empty() ? "System" : name, s.size > 0 ? s.size : 12, s.bold != 0, s.italic != 0,
          s.underline != 0};
}

TextControlPane* textPaneOf(Object* o) {
  // Returns null when the object is null, has no pane, or has a pane that is not a text pane, so a
  // setter then only stores the field.
  return o ? dynamic_cast<TextControlPane*>(asControl(o)->pane) : nullptr;
}

// The style block's offset travels as the property's parameter; each
// property knows its field inside the block.
TextStyleFields* style(Object* o, int32_t offset) {
  // A plain byte offset into the object, with no bounds check.
  return fieldAt<TextStyleFields>(o, uint32_t(offset));
}

void styleChanged(Object* o, int32_t offset) {
  // The whole block goes to the pane, because one font depends on all five fields.
  if (TextControlPane* p = textPaneOf(o)) p->styleChanged(*style(o, offset));
}

StringRecord* __cdecl textFontGetter(Object* o, int32_t offset) {
  if (!o) return nullptr;
  StringRecord* s = style(o, offset)->font;
  // The caller gets its own reference to the returned name.
  lockString(s);
  return s;
}
void __cdecl textFontSetter(Object* o, int32_t offset, StringRecord* name) {
  if (!o) return;
  // The new name is locked before the old one is unlocked, so setting the name a field already
  // holds never drops its count to zero in between.
  lockString(name);
  unlockString(style(o, offset)->font);
  style(o, offset)->font = name;
  styleChanged(o, offset);
}
int32_t __cdecl textSizeGetter(Object* o, int32_t offset) { return o ? style(o, offset)->size : 0; }
void __cdecl textSizeSetter(Object* o, int32_t offset, int32_t size) {
  if (!o) return;
  // A negative size is stored as 0, which fontKeyOf then turns into 12 points.
  style(o, offset)->size = size < 0 ? 0 : size;
  styleChanged(o, offset);
}

// Each flag member gives its own instantiation and code address, while Bold, Italic and Underline
// all share the style block's offset.
template <uint8_t TextStyleFields::*Flag>
int32_t __cdecl flagGetter(Object* o, int32_t offset) {
  return o ? style(o, offset)->*Flag : 0;
}
template <uint8_t TextStyleFields::*Flag>
void __cdecl flagSetter(Object* o, int32_t offset, int32_t on) {
  if (!o) return;
  style(o, offset)->*Flag = on ? 1 : 0;
  styleChanged(o, offset);
}

StringRecord* __cdecl captionGetter(Object* o, int32_t offset) {
  // The caption has its own offset and is not part of the style block.
  StringRecord* s = o ? *fieldAt<StringRecord*>(o, uint32_t(offset)) : nullptr;
  lockString(s);
  return s;
}
void __cdecl captionSetter(Object* o, int32_t offset, StringRecord* text) {
  if (!o) return;
  StringRecord** field = fieldAt<StringRecord*>(o, uint32_t(offset));
  lockString(text);
  unlockString(*field);
  *field = text;
  // While the pane is being placed, textChanged does nothing.
  if (TextControlPane* p = textPaneOf(o)) p->textChanged(textOf(text));
}

CodeAddress code(const void* f) { return reinterpret_cast<CodeAddress>(f); }

}  // namespace

// With a null record the view is empty; otherwise it points into the string's bytes and lasts only
// as long as the string is held.
std::string_view textOf(StringRecord* s) {
  return s ? std::string_view(reinterpret_cast<const char*>(stringBytes(s)),
                              size_t(stringLength(s)))
           : std::string_view();
}

TextControlPane::~TextControlPane() { releaseFont(font_); }

void TextControlPane::textChanged(std::string_view text) {
  // The copy adds the terminator that SetWindowTextA needs, since the view has none.
  if (hwnd && !placing) SetWindowTextA(hwnd, std::string(text).c_str());
}

void TextControlPane::styleChanged(const TextStyleFields& style) {
  // The new font is taken before the old one is released, so when both styles map to the same
  // cached font its count never drops to zero.
  HFONT font = acquireFont(fontKeyOf(style));
  // The redraw flag is false while placing.
  if (hwnd) SendMessageA(hwnd, WM_SETFONT, WPARAM(font), !placing);
  releaseFont(font_);
  font_ = font;
  if (!placing) invalidate();
}

void addCaptionProperty(ClassRecord* c, const char* name, uint32_t offset) {
  addBuiltInProperty(c, name, "String", 0, code((void*)&captionGetter), code((void*)&captionSetter),
                     offset);
}

void addTextStyleProperties(ClassRecord* c, uint32_t offset) {
  using F = TextStyleFields;
  addBuiltInProperty(c, "TextFont", "String", 0, code((void*)&textFontGetter),
                     code((void*)&textFontSetter), offset);
  addBuiltInProperty(c, "TextSize", "Integer", 0, code((void*)&textSizeGetter),
                     code((void*)&textSizeSetter), offset);
  addBuiltInProperty(c, "Bold", "Boolean", 0, code((void*)&flagGetter<&F::bold>),
                     code((void*)&flagSetter<&F::bold>), offset);
  addBuiltInProperty(c, "Italic", "Boolean", 0, code((void*)&flagGetter<&F::italic>),
                     code((void*)&flagSetter<&F::italic>), offset);
  addBuiltInProperty(c, "Underline", "Boolean", 0, code((void*)&flagGetter<&F::underline>),
                     code((void*)&flagSetter<&F::underline>), offset);
}

bool placeTextControl(TextControlPane* pane, Object* o, const char* className, DWORD style,
                      const TextLayout& layout) {
  const std::string_view text = textOf(*fieldAt<StringRecord*>(o, layout.caption));
  // A native control shows the caption from its creation on.
  const std::string title(_stricmp(className, "KQ_Pane") == 0 ? std::string_view() : text);
  // False if the object already has a pane or the native window cannot be made; placing is never
  // set in either case.
  if (asControl(o)->pane || !placeControlPane(pane, o, className, style, 0, title.c_str()))
    return false;
  // Because placing is set, the font is sent without redraw and not invalidated, and the base
  // textChanged skips the caption that the window already shows as its title.
  pane->placing = true;
  pane->styleChanged(*fieldAt<TextStyleFields>(o, layout.style));
  pane->textChanged(text);
  pane->placing = false;
  return true;
}

void releaseTextFields(Object* o, const TextLayout& layout) {
  // Drops the two references the fields hold: the caption and the font name.
  unlockString(*fieldAt<StringRecord*>(o, layout.caption));
  unlockString(fieldAt<TextStyleFields>(o, layout.style)->font);
}

}  // namespace quil
