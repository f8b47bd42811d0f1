// Entry points of the PopupMenu control: argument conversion and checks.
// A row index that is negative or not below ListCount (not above it, where
// a row is inserted) raises OutOfBoundsException; a nil or foreign object
// does nothing and reads as empty.
#include <string>
#include <string_view>

#include "popup_menu.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/object_model.h"
#include "runtime/core/string_record.h"

using namespace quil;

namespace {

std::string_view textOf(String* s) {
  return std::string_view(reinterpret_cast<const char*>(stringBytes(s)), size_t(stringLength(s)));
}

String* newText(const std::string& text) { return newString(text.data(), int32_t(text.size())); }

// True when `row` names an existing row (or, with `end`, the place after
// the last); otherwise OutOfBoundsException is raised.
bool rowInRange(Object* popup, int32_t row, bool end = false) {
  const int32_t count = popupRowCount(popup);
  if (row >= 0 && (row < count || (end && row == count))) return true;
  raiseNewException("OutOfBoundsException");
  return false;
}

}  // namespace

extern "C" {

void __cdecl RuntimePopupEmpty(Object* popup) {
  if (isPopupMenu(popup)) popupRemoveAllRows(popup);
}

void __cdecl RuntimePopupAddRow(Object* popup, String* text) {
  if (isPopupMenu(popup)) popupAddRow(popup, textOf(text));
}

void __cdecl RuntimePopupAddSeparator(Object* popup) {
  if (isPopupMenu(popup)) popupAddSeparator(popup);
}

void __cdecl RuntimePopupRemoveRow(Object* popup, int32_t row) {
  if (isPopupMenu(popup) && rowInRange(popup, row)) popupRemoveRow(popup, row);
}

void __cdecl RuntimePopupInsertRow(Object* popup, int32_t row, String* text) {
  if (isPopupMenu(popup) && rowInRange(popup, row, true)) popupInsertRow(popup, row, textOf(text));
}

String* __cdecl RuntimePopupGetRow(Object* popup, int32_t row) {
  if (!isPopupMenu(popup) || !rowInRange(popup, row)) return nullptr;
  return newText(popupRowText(popup, row));
}

void __cdecl RuntimePopupSetRow(Object* popup, int32_t row, String* text) {
  if (isPopupMenu(popup) && rowInRange(popup, row)) popupSetRowText(popup, row, textOf(text));
}

int32_t __cdecl RuntimePopupGetRowTag(Object* popup, int32_t row) {
  return isPopupMenu(popup) && rowInRange(popup, row) ? popupRowTag(popup, row) : 0;
}

void __cdecl RuntimePopupSetRowTag(Object* popup, int32_t row, int32_t tag) {
  if (isPopupMenu(popup) && rowInRange(popup, row)) popupSetRowTag(popup, row, tag);
}

// The value data binding reads: the selected row's text.
String* __cdecl RuntimePopupGetString(Object* popup) {
  return isPopupMenu(popup) ? newText(popupSelectedText(popup)) : nullptr;
}

// Without a pane there are no rows: 0.
int32_t __cdecl RuntimePopupCountGetter(Object* popup) {
  return isPopupMenu(popup) ? popupRowCount(popup) : 0;
}

int32_t __cdecl RuntimePopupSelectionGetter(Object* popup) {
  return isPopupMenu(popup) ? popupSelection(popup) : -1;
}

// -1 clears the selection. Before the pane exists any index from -1 up is
// kept; the pane selects it when the row is there.
void __cdecl RuntimePopupSelectionSetter(Object* popup, int32_t, int32_t row) {
  if (!isPopupMenu(popup)) return;
  if (row == -1 || (!popupHasPane(popup) && row >= 0) || rowInRange(popup, row))
    popupSelect(popup, row);
}

String* __cdecl popupTextGetter(Object* popup) {
  return isPopupMenu(popup) ? newText(popupSelectedText(popup)) : nullptr;
}

}  // extern "C"
