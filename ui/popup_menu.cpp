// The PopupMenu control: a native drop-down list (CBS_DROPDOWNLIST with a
// vertical scroll bar), created 200 pixels taller than its bounds so that
// the open list has room. Rows, their tags (the items' data) and the
// selection live in the native list; the object keeps the font, the rows of
// InitialValue until the pane takes them, and a ListIndex set before the
// pane exists.
#include "popup_menu.h"

#include <windows.h>

#include <cstddef>

#include "control_font.h"
#include "control_panes.h"
#include "language_objects.h"
#include "row_text.h"
#include "runtime/core/class_registry.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/object_model.h"
#include "runtime/core/string_record.h"
#include "standard_controls.h"
#include "window_events.h"

namespace quil {

namespace {

// Instance layout after the shared control fields. The InitialValue property reaches initialValue
// by its offset, so moving fields changes what that property reads and writes.
struct PopupMenuObject {
  ControlObject control;
  StringRecord* textFont;
  int32_t textSize;
  uint8_t bold, italic, underline, reserved;
  int32_t pendingIndex;  // a ListIndex set before the pane exists; -1: none
  StringRecord* initialValue;
  uint32_t reserved2[3];
};
static_assert(sizeof(PopupMenuObject) == 124, "PopupMenu instances are 124 bytes");

PopupMenuObject* popupMenu(Object* o) { return reinterpret_cast<PopupMenuObject*>(o); }

class PopupMenuPane : public ControlPane {
 public:
  // Every WM_COMMAND is claimed while the pane is open, but only CBN_SELCHANGE, a choice made in
  // the list, raises Change. A closing pane leaves messages unhandled, and that includes one still
  // being created.
  LRESULT notification(UINT message, WPARAM wParam, LPARAM, bool* handled) override {
    *handled = false;
    if (message != WM_COMMAND || closing) return 0;
    *handled = true;
    if (HIWORD(wParam) != CBN_SELCHANGE) return 0;
    if (Object* o = control()) raiseEvent(o, "PopupMenu", "Change");
    return 0;
  }
  ControlFont font;
};

// Null for a nil object, for an object without a pane and for a pane without a native window;
// every row operation treats all three as having no list.
HWND listOf(Object* o) {
  SubPane* pane = o ? asControl(o)->pane : nullptr;
  return pane ? pane->hwnd : nullptr;
}

std::string_view textOf(StringRecord* s) {
  return std::string_view(reinterpret_cast<const char*>(stringBytes(s)), size_t(stringLength(s)));
}

// Only a PopupMenuPane carries a font. Before the pane exists nothing is applied;
// createPopupMenuPane applies the stored settings once it has placed the pane.
void applyFont(Object* o) {
  PopupMenuObject* p = popupMenu(o);
  if (auto* pane = dynamic_cast<PopupMenuPane*>(p->control.pane))
    pane->font.apply(pane->hwnd, p->textFont, p->textSize, p->bold, p->italic, p->underline);
}

// -1 means no kept index; with 0, the pane's first row would be selected when it is created.
void __cdecl initPopupMenu(Object* o, ClassRecord*) { popupMenu(o)->pendingIndex = -1; }

void __cdecl finalizePopupMenu(Object* o, ClassRecord*) {
  unlockString(popupMenu(o)->textFont);
  unlockString(popupMenu(o)->initialValue);
}

void __cdecl createPopupMenuPane(Object* o) {
  PopupMenuPane* pane = new PopupMenuPane();
  // A control that already has a pane keeps it. The new pane is deleted in that case, as it is
  // when placing fails.
  if (asControl(o)->pane || !placeControlPane(pane, o, "COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL)) {
    delete pane;
    return;
  }
  PopupMenuObject* p = popupMenu(o);
  applyFont(o);
  // Each carriage-return-separated piece of InitialValue becomes one row: Red, CR, Green gives the
  // rows Red and Green.
  for (std::string_view row : splitRows(textOf(p->initialValue), RowSeparators::kCarriageReturn))
    popupAddRow(o, row);
  // The rows now live in the list, so the string is released and cleared and is not added again.
  unlockString(p->initialValue);
  p->initialValue = nullptr;
  // A selection made before the pane existed is shown without Change.
  if (p->pendingIndex >= 0 && p->pendingIndex < popupRowCount(o))
    SendMessageA(pane->hwnd, CB_SETCURSEL, WPARAM(p->pendingIndex), 0);
  // Cleared even when the index was out of range: a ListIndex of 5 with only three initial rows is
  // dropped and nothing is selected. From here on, popupSelection reads the list.
  p->pendingIndex = -1;
}

// TextFont and TextSize, then Bold, Italic and Underline by parameter 0..2.
StringRecord* __cdecl popupTextFontGetter(Object* o, int32_t) {
  return o ? sharedString(popupMenu(o)->textFont) : nullptr;
}
void __cdecl popupTextFontSetter(Object* o, int32_t, StringRecord* name) {
  if (!o) return;
  // The new name is locked before the old one is unlocked, so setting the same string again keeps
  // it alive.
  lockString(name);
  unlockString(popupMenu(o)->textFont);
  popupMenu(o)->textFont = name;
  applyFont(o);
}
int32_t __cdecl popupTextSizeGetter(Object* o, int32_t) { return o ? popupMenu(o)->textSize : 0; }
void __cdecl popupTextSizeSetter(Object* o, int32_t, int32_t size) {
  if (!o) return;
  popupMenu(o)->textSize = size;
  applyFont(o);
}
// which is the property parameter given at installation: 0 Bold, 1 Italic, 2 Underline. Any other
// value gives null, so the getter reads 0 and the setter does nothing.
uint8_t* styleOf(Object* o, int32_t which) {
  PopupMenuObject* p = popupMenu(o);
  uint8_t* styles[] = {&p->bold, &p->italic, &p->underline};
  return which >= 0 && which < 3 ? styles[which] : nullptr;
}
int32_t __cdecl popupStyleGetter(Object* o, int32_t which) {
  uint8_t* s = o ? styleOf(o, which) : nullptr;
  return s ? *s : 0;
}
void __cdecl popupStyleSetter(Object* o, int32_t which, int32_t on) {
  uint8_t* s = o ? styleOf(o, which) : nullptr;
  if (!s) return;
  *s = on ? 1 : 0;
  applyFont(o);
}

#define F(name) reinterpret_cast<CodeAddress>(&name)

}  // namespace

bool isPopupMenu(Object* o) {
  static ClassRecord* const popupClass = findBuiltInClass("PopupMenu");
  return o && isInstanceOf(o, popupClass);
}

bool popupHasPane(Object* popup) { return listOf(popup) != nullptr; }

int32_t popupRowCount(Object* popup) {
  HWND list = listOf(popup);
  return list ? int32_t(SendMessageA(list, CB_GETCOUNT, 0, 0)) : 0;
}

void popupInsertRow(Object* popup, int32_t row, std::string_view text) {
  HWND list = listOf(popup);
  if (!list) return;
  // Copied because a string_view need not end in a null, and CB_INSERTSTRING reads a
  // null-terminated string.
  const std::string row0(text);
  SendMessageA(list, CB_INSERTSTRING, WPARAM(row), LPARAM(row0.c_str()));
}

void popupAddRow(Object* popup, std::string_view text) {
  // Inserting at the current count appends the row. Without a pane the count is 0 and
  // popupInsertRow returns at once.
  popupInsertRow(popup, popupRowCount(popup), text);
}

// A drop-down list draws no separator lines of its own: the separator is a
// row of a dash, as the list's own text shows it.
void popupAddSeparator(Object* popup) { popupAddRow(popup, "-"); }

void popupRemoveRow(Object* popup, int32_t row) {
  if (HWND list = listOf(popup)) SendMessageA(list, CB_DELETESTRING, WPARAM(row), 0);
}

void popupRemoveAllRows(Object* popup) {
  if (HWND list = listOf(popup)) SendMessageA(list, CB_RESETCONTENT, 0, 0);
}

std::string popupRowText(Object* popup, int32_t row) {
  HWND list = listOf(popup);
  if (!list) return {};
  // The length excludes the terminator, so the buffer gets one byte more for the null CB_GETLBTEXT
  // writes. For "Blue": n = 4, buffer 5, got 4, result resized to "Blue". An error or zero length
  // gives an empty string.
  const LRESULT n = SendMessageA(list, CB_GETLBTEXTLEN, WPARAM(row), 0);
  if (n <= 0) return {};
  std::string text(size_t(n) + 1, '\0');
  const LRESULT got = SendMessageA(list, CB_GETLBTEXT, WPARAM(row), LPARAM(text.data()));
  text.resize(got > 0 ? size_t(got) : 0);
  return text;
}

void popupSetRowText(Object* popup, int32_t row, std::string_view text) {
  HWND list = listOf(popup);
  if (!list) return;
  // The list has no message to change a row's text: the row is replaced,
  // keeping its tag and the selection.
  const LRESULT tag = SendMessageA(list, CB_GETITEMDATA, WPARAM(row), 0);
  // Read before the row is deleted. Only when the replaced row itself was selected is it
  // reselected, and reselecting by message raises no Change.
  const LRESULT selected = SendMessageA(list, CB_GETCURSEL, 0, 0);
  SendMessageA(list, CB_DELETESTRING, WPARAM(row), 0);
  popupInsertRow(popup, row, text);
  SendMessageA(list, CB_SETITEMDATA, WPARAM(row), tag);
  if (selected == row) SendMessageA(list, CB_SETCURSEL, WPARAM(row), 0);
}

int32_t popupRowTag(Object* popup, int32_t row) {
  HWND list = listOf(popup);
  return list ? int32_t(SendMessageA(list, CB_GETITEMDATA, WPARAM(row), 0)) : 0;
}

void popupSetRowTag(Object* popup, int32_t row, int32_t tag) {
  if (HWND list = listOf(popup)) SendMessageA(list, CB_SETITEMDATA, WPARAM(row), LPARAM(tag));
}

int32_t popupSelection(Object* popup) {
  HWND list = listOf(popup);
  // Without a pane this is the kept index: -1, or a row not yet checked against any list.
  if (!list) return popupMenu(popup)->pendingIndex;
  return int32_t(SendMessageA(list, CB_GETCURSEL, 0, 0));
}

void popupSelect(Object* popup, int32_t row) {
  HWND list = listOf(popup);
  if (!list) {
    // Kept unchecked; createPopupMenuPane selects it only if that row exists.
    popupMenu(popup)->pendingIndex = row;
    return;
  }
  // Selecting the row already selected raises nothing; that includes -1 when nothing is selected.
  if (popupSelection(popup) == row) return;
  // Selecting by message sends no CBN_SELCHANGE: Change is raised here.
  SendMessageA(list, CB_SETCURSEL, WPARAM(row), 0);
  // Raised after the list has moved, so a handler that reads ListIndex sees the new row.
  raiseEvent(popup, "PopupMenu", "Change");
}

std::string popupSelectedText(Object* popup) {
  const int32_t row = popupSelection(popup);
  // The pane is checked as well, because without one popupSelection may return a kept index of 0
  // or more while there are no rows.
  return row >= 0 && listOf(popup) ? popupRowText(popup, row) : std::string();
}

void installPopupMenuClass() {
  ClassRecord* c = findBuiltInClass("PopupMenu");
  c->initializer = F(initPopupMenu);
  c->finalizer = F(finalizePopupMenu);
  addBuiltInProperty(c, "TextFont", "String", 0, F(popupTextFontGetter), F(popupTextFontSetter), 0);
  addBuiltInProperty(c, "TextSize", "Integer", 0, F(popupTextSizeGetter), F(popupTextSizeSetter),
                     0);
  const char* styles[] = {"Bold", "Italic", "Underline"};
  for (uint32_t i = 0; i < 3; ++i)
    addBuiltInProperty(c, styles[i], "Boolean", 0, F(popupStyleGetter), F(popupStyleSetter), i);
  addBuiltInProperty(c, "ListCount", "Integer", 0, F(RuntimePopupCountGetter), nullptr, 0);
  addBuiltInProperty(c, "ListIndex", "Integer", 0, F(RuntimePopupSelectionGetter),
                     F(RuntimePopupSelectionSetter), 0);
  addBuiltInProperty(c, "Text", "String", 0, F(popupTextGetter), nullptr, 0);
  addBuiltInProperty(c, "InitialValue", "String", 128, F(stringGetter), F(stringSetter),
                     uint32_t(offsetof(PopupMenuObject, initialValue)));
  addBuiltInMethod(c, "DeleteAllRows", F(RuntimePopupEmpty));
  addBuiltInMethod(c, "AddRow", F(RuntimePopupAddRow));
  addBuiltInMethod(c, "AddSeparator", F(RuntimePopupAddSeparator));
  addBuiltInMethod(c, "RemoveRow", F(RuntimePopupRemoveRow));
  addBuiltInMethod(c, "InsertRow", F(RuntimePopupInsertRow));
  // CreatePane makes the native list and moves InitialValue and any kept ListIndex into it.
  addBuiltInMethod(c, "CreatePane", F(createPopupMenuPane));
}

}  // namespace quil
