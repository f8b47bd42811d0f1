// The PopupMenu control: a native drop-down list whose rows live in the
// list itself. Row operations need the pane: without one there are no rows
// (the count is 0) and adding does nothing; only a ListIndex set before the
// pane exists is kept, and selected when the pane comes.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/core/class_record.h"

namespace quil {

bool isPopupMenu(Object* o);
bool popupHasPane(Object* popup);
int32_t popupRowCount(Object* popup);
// Row positions are checked by the caller: 0 <= row < popupRowCount, or
// row == popupRowCount where a row is inserted.
void popupInsertRow(Object* popup, int32_t row, std::string_view text);
void popupAddRow(Object* popup, std::string_view text);
void popupAddSeparator(Object* popup);
void popupRemoveRow(Object* popup, int32_t row);
void popupRemoveAllRows(Object* popup);
std::string popupRowText(Object* popup, int32_t row);
void popupSetRowText(Object* popup, int32_t row, std::string_view text);
int32_t popupRowTag(Object* popup, int32_t row);
void popupSetRowTag(Object* popup, int32_t row, int32_t tag);
// -1 without a selection.
int32_t popupSelection(Object* popup);
// Selects a row (-1: none); Change is raised when the selection moves.
// Without a pane the index is kept for the pane to select.
void popupSelect(Object* popup, int32_t row);
// The selected row's text; empty without a selection.
std::string popupSelectedText(Object* popup);

}  // namespace quil
