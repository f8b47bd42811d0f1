// Entry points of the Listbox class: property accessors, row and cell
// methods. Each checks its object and indices (a row outside the list or a
// column outside 0..63 raises OutOfBoundsException and changes nothing),
// then acts on the list's rows and asks the pane to redraw.
#include <windows.h>

#include <string>
#include <string_view>

#include "listbox_object.h"
#include "listbox_pane.h"
#include "runtime/core/class_registry.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/object_model.h"
#include "runtime/core/string_record.h"

using namespace quil;

namespace {

// The view borrows the record's characters without copying them. Anything kept past the call must
// be copied into a std::string, as the setters below do.
std::string_view textOf(StringRecord* s) {
  return std::string_view(cText(s), size_t(stringLength(s)));
}

// Returns a new string record holding a copy of the text; a getter hands that record to its
// caller.
StringRecord* stringOf(const std::string& text) {
  return newString(text.data(), int32_t(text.size()));
}

// These three helpers do nothing when listPane finds no live pane, so changes to the data still
// apply before the pane exists or while it closes.
void refresh(Object* o) {
  if (ListboxPane* pane = listPane(o)) pane->refresh();
}

void rowsChanged(Object* o) {
  if (ListboxPane* pane = listPane(o)) pane->rowsChanged();
}

void redrawRow(Object* o, int32_t row) {
  if (ListboxPane* pane = listPane(o)) pane->redrawRow(row);
}

// The rows of `o` when (row) is a row of it; raises otherwise.
ListRows* checkedRow(Object* o, int32_t row) {
  ListboxState* s = listState(o);
  if (!s) return nullptr;
  if (!s->rows.validRow(row)) {
    raiseNewException("OutOfBoundsException");
    return nullptr;
  }
  return &s->rows;
}

// The row is checked first, so a bad row raises one exception and never reaches validCell.
ListRows* checkedCell(Object* o, int32_t row, int32_t column) {
  ListRows* rows = checkedRow(o, row);
  if (rows && !rows->validCell(row, column)) {
    raiseNewException("OutOfBoundsException");
    return nullptr;
  }
  return rows;
}

// Checks against kMaxListColumns, not against ColumnCount, so a column past the current column
// count is still accepted.
ListRows* checkedColumn(Object* o, int32_t column) {
  ListboxState* s = listState(o);
  if (!s) return nullptr;
  if (column < 0 || column >= kMaxListColumns) {
    raiseNewException("OutOfBoundsException");
    return nullptr;
  }
  return &s->rows;
}

// Change is raised only when the caller reports that some row's selection actually moved.
void selectionChangedBy(Object* o, bool changed) {
  if (changed) listSelectionChanged(o);
}

// Rows [first, end) are about to go: an edit inside them ends first.
void beforeRemoving(Object* o, int32_t first, int32_t end) {
  if (ListboxPane* pane = listPane(o)) pane->rowsRemoving(first, end);
}

uint8_t& styleOf(ListRows* rows, int32_t row, int32_t column) {
  return rows->cellForWrite(row, column).style;
}

int32_t getStyle(Object* o, int32_t row, int32_t column, uint8_t bit) {
  ListRows* rows = checkedCell(o, row, column);
  return rows && (rows->cell(row, column).style & bit) ? 1 : 0;
}

// A nonzero `on` sets only the given bit and zero clears only that bit. For example, setting
// italic on a bold cell leaves it bold and italic.
void setStyle(Object* o, int32_t row, int32_t column, int32_t on, uint8_t bit) {
  ListRows* rows = checkedCell(o, row, column);
  if (!rows) return;
  uint8_t& style = styleOf(rows, row, column);
  style = on ? uint8_t(style | bit) : uint8_t(style & ~bit);
  redrawRow(o, row);
}

}  // namespace

extern "C" {

// Methods: rows.

void RuntimeListEmpty(Object* list) {
  // The pane is told before the rows go, so an edit in progress ends first. Change is raised only
  // when some row was selected, and after rowsChanged, so its handler sees the empty list.
  ListboxState* s = listState(list);
  if (!s) return;
  beforeRemoving(list, 0, s->rows.count());
  const bool hadSelection = s->rows.firstSelected() >= 0;
  s->rows.clear();
  rowsChanged(list);
  selectionChangedBy(list, hadSelection);
}

// LastIndex takes the index that addRow reports for the new row.
static void addRow(Object* list, String* text, bool folder) {
  ListboxState* s = listState(list);
  if (!s) return;
  s->lastIndex = s->rows.addRow(textOf(text), folder);
  rowsChanged(list);
}

void RuntimeListAddRow(Object* list, String* text) { addRow(list, text, false); }
void RuntimeListAddParent(Object* list, String* text) { addRow(list, text, true); }

void RuntimeListInsertRow(Object* list, int32_t row, String* text) {
  ListboxState* s = listState(list);
  if (!s) return;
  // A row that insertRow refuses raises the exception and leaves LastIndex and the pane untouched.
  if (!s->rows.insertRow(row, textOf(text))) {
    raiseNewException("OutOfBoundsException");
    return;
  }
  s->lastIndex = row;
  rowsChanged(list);
}

void RuntimeRemoveRow(Object* list, int32_t row) {
  ListRows* rows = checkedRow(list, row);
  if (!rows) return;
  // In a hierarchical list a row takes its descendants with it. A folder at row 2 with children at
  // rows 3 and 4 gives end 5. A flat list removes only the row.
  const int end = rows->hierarchical ? rows->endOfDescendants(row) : row + 1;
  beforeRemoving(list, row, end);
  if (!rows->validRow(row)) return;  // the edit's CellAction removed it already
  bool selectionGoes = false;
  // The scan also stops at count(), because the CellAction raised by beforeRemoving may have
  // shortened the list. Change is raised only when one of the rows that go was selected.
  for (int r = row; r < end && r < rows->count(); ++r) selectionGoes |= rows->row(r).selected;
  rows->removeRow(row);
  rowsChanged(list);
  selectionChangedBy(list, selectionGoes);
}

String* RuntimeGetRow(Object* list, int32_t row) {
  ListRows* rows = checkedRow(list, row);
  // The row's text is the text of its column 0.
  return rows ? stringOf(rows->cell(row, 0).text) : nullptr;
}

void RuntimeSetRow(Object* list, int32_t row, String* text) {
  ListRows* rows = checkedRow(list, row);
  if (!rows) return;
  rows->cellForWrite(row, 0).text = std::string(textOf(text));
  redrawRow(list, row);
}

// Methods: cells.

String* listGetCell(Object* list, int32_t row, int32_t column) {
  ListRows* rows = checkedCell(list, row, column);
  return rows ? stringOf(rows->cell(row, column).text) : nullptr;
}

void listSetCell(Object* list, int32_t row, int32_t column, String* text) {
  ListRows* rows = checkedCell(list, row, column);
  if (!rows) return;
  rows->cellForWrite(row, column).text = std::string(textOf(text));
  redrawRow(list, row);
}

int32_t listGetCellBold(Object* l, int32_t r, int32_t c) { return getStyle(l, r, c, kCellBold); }
void listSetCellBold(Object* l, int32_t r, int32_t c, int32_t v) {
  setStyle(l, r, c, v, kCellBold);
}
int32_t listGetCellItalic(Object* l, int32_t r, int32_t c) {
  return getStyle(l, r, c, kCellItalic);
}
void listSetCellItalic(Object* l, int32_t r, int32_t c, int32_t v) {
  setStyle(l, r, c, v, kCellItalic);
}
int32_t listGetCellUnderline(Object* l, int32_t r, int32_t c) {
  return getStyle(l, r, c, kCellUnderline);
}
void listSetCellUnderline(Object* l, int32_t r, int32_t c, int32_t v) {
  setStyle(l, r, c, v, kCellUnderline);
}

int32_t listCellCheckGetter(Object* list, int32_t row, int32_t column) {
  ListRows* rows = checkedCell(list, row, column);
  return rows ? rows->cell(row, column).check : 0;
}

// Any value other than kIndeterminate is read as a boolean, so 5 stores kChecked and 0 stores
// kUnchecked.
void listCellCheckSetter(Object* list, int32_t row, int32_t column, int32_t state) {
  ListRows* rows = checkedCell(list, row, column);
  if (!rows) return;
  rows->cellForWrite(row, column).check =
      state == kIndeterminate ? kIndeterminate : (state ? kChecked : kUnchecked);
  redrawRow(list, row);
}

int32_t listCellTypeGetter(Object* list, int32_t row, int32_t column) {
  ListRows* rows = checkedCell(list, row, column);
  return rows ? rows->cell(row, column).type : 0;
}

void listCellTypeSetter(Object* list, int32_t row, int32_t column, int32_t type) {
  ListRows* rows = checkedCell(list, row, column);
  // The indices are checked first, so a bad cell still raises. A type outside
  // kCellDefault..kCellEditable is then ignored without an error.
  if (!rows || type < kCellDefault || type > kCellEditable) return;
  rows->cellForWrite(row, column).type = uint8_t(type);
  redrawRow(list, row);
}

int32_t listColumnTypeGetter(Object* list, int32_t column) {
  ListRows* rows = checkedColumn(list, column);
  return rows ? rows->column(column).type : 0;
}

void listColumnTypeSetter(Object* list, int32_t column, int32_t type) {
  ListboxState* s = listState(list);
  // Columns outside 0..63 are ignored here, as the type setter always did.
  if (!s || column < 0 || column >= kMaxListColumns || type < kCellNormal || type > kCellEditable)
    return;
  // A column setting is followed by a refresh of the whole pane rather than a single row's redraw.
  s->rows.column(column).type = uint8_t(type);
  refresh(list);
}

int32_t listCellAlignmentGetter(Object* list, int32_t row, int32_t column) {
  ListRows* rows = checkedCell(list, row, column);
  return rows ? rows->cell(row, column).alignment : 0;
}

void listCellAlignmentSetter(Object* list, int32_t row, int32_t column, int32_t alignment) {
  ListRows* rows = checkedCell(list, row, column);
  // An alignment outside kAlignDefault..kAlignRight is ignored after the cell has passed its
  // bounds check.
  if (!rows || alignment < kAlignDefault || alignment > kAlignRight) return;
  rows->cellForWrite(row, column).alignment = uint8_t(alignment);
  redrawRow(list, row);
}

int32_t listColumnAlignmentGetter(Object* list, int32_t column) {
  ListRows* rows = checkedColumn(list, column);
  return rows ? rows->column(column).alignment : 0;
}

void listColumnAlignmentSetter(Object* list, int32_t column, int32_t alignment) {
  ListRows* rows = checkedColumn(list, column);
  // A column alignment outside kAlignLeft..kAlignRight is ignored without an error.
  if (!rows || alignment < kAlignLeft || alignment > kAlignRight) return;
  rows->column(column).alignment = uint8_t(alignment);
  refresh(list);
}

int32_t listCellAlignmentOffsetGetter(Object* list, int32_t row, int32_t column) {
  ListRows* rows = checkedCell(list, row, column);
  return rows ? rows->cell(row, column).alignmentOffset : 0;
}

void listCellAlignmentOffsetSetter(Object* list, int32_t row, int32_t column, int32_t offset) {
  ListRows* rows = checkedCell(list, row, column);
  if (!rows) return;
  // The offset is stored as given, negative values included.
  rows->cellForWrite(row, column).alignmentOffset = offset;
  redrawRow(list, row);
}

int32_t listColumnAlignmentOffsetGetter(Object* list, int32_t column) {
  ListRows* rows = checkedColumn(list, column);
  return rows ? rows->column(column).alignmentOffset : 0;
}

void listColumnAlignmentOffsetSetter(Object* list, int32_t column, int32_t offset) {
  ListRows* rows = checkedColumn(list, column);
  if (!rows) return;
  rows->column(column).alignmentOffset = offset;
  refresh(list);
}

int32_t listGetSelected(Object* list, int32_t row) {
  ListRows* rows = checkedRow(list, row);
  return rows && rows->isSelected(row) ? 1 : 0;
}

void listSetSelected(Object* list, int32_t row, int32_t selected) {
  ListRows* rows = checkedRow(list, row);
  if (!rows) return;
  // In a single-selection list, selecting a row deselects the others through setSelected. Change
  // follows only when something moved.
  selectionChangedBy(list, rows->setSelected(row, selected != 0));
}

int32_t listGetExpanded(Object* list, int32_t row) {
  ListRows* rows = checkedRow(list, row);
  return rows && rows->row(row).expanded ? 1 : 0;
}

void listSetExpanded(Object* list, int32_t row, int32_t expanded) {
  // Only a valid row reaches listExpandRow, which raises ExpandRow or CollapseRow; any nonzero
  // value means expand.
  if (checkedRow(list, row)) listExpandRow(list, row, expanded != 0);
}

// The row's picture, with a reference for the caller; nil when it has none.
Object* listGetRowPicture(Object* list, int32_t row) {
  ListRows* rows = checkedRow(list, row);
  Object* picture = rows ? static_cast<Object*>(rows->row(row).picture) : nullptr;
  lockObject(picture);
  return picture;
}

// The row keeps its own reference to the picture (nil removes it). The
// renderer reads the picture's image, so anything but a Picture is refused.
void listSetRowPicture(Object* list, int32_t row, Object* picture) {
  // The class is checked before the lock, so a refused picture takes no reference. The lock is
  // taken before setPicture, and the row gives that reference back when it loses the picture.
  ListRows* rows = checkedRow(list, row);
  if (!rows) return;
  if (picture && !isInstanceOf(picture, findBuiltInClass("Picture"))) {
    raiseNewException("IllegalCastException");
    return;
  }
  lockObject(picture);
  rows->setPicture(row, picture);
  redrawRow(list, row);
}

String* listGetHeading(Object* list, int32_t column) {
  ListRows* rows = checkedColumn(list, column);
  return rows ? stringOf(rows->heading(column)) : nullptr;
}

void listSetHeading(Object* list, int32_t column, String* text) {
  ListRows* rows = checkedColumn(list, column);
  if (!rows) return;
  rows->setHeading(column, textOf(text));
  refresh(list);
}

// Properties, called as getter(object, parameter) and setter(object,
// parameter, value).

int32_t listCountGetter(Object* o, int32_t) {
  ListboxState* s = listState(o);
  return s ? s->rows.count() : 0;
}

// ListIndex is the first selected row. It is -1 when nothing is selected or the object has no
// state.
int32_t listSelectionGetter(Object* o, int32_t) {
  ListboxState* s = listState(o);
  return s ? s->rows.firstSelected() : -1;
}

void listSelectionSetter(Object* o, int32_t, int32_t row) {
  ListboxState* s = listState(o);
  if (!s) return;
  // -1 is allowed and deselects every row, since selectOnly(-1) matches no index. A row equal to
  // count(), or below -1, raises instead.
  if (row < -1 || row >= s->rows.count()) {
    raiseNewException("OutOfBoundsException");
    return;
  }
  const bool changed = s->rows.selectOnly(row);
  // The pane scrolls to the row only when there is one; -1 scrolls nothing.
  if (ListboxPane* pane = listPane(o); pane && row >= 0) pane->showRow(row);
  selectionChangedBy(o, changed);
}

String* listTextGetter(Object* o, int32_t) {
  ListboxState* s = listState(o);
  const int row = s ? s->rows.firstSelected() : -1;
  // Text is column 0 of the first selected row; nothing selected gives a null string.
  return row >= 0 ? stringOf(s->rows.cell(row, 0).text) : nullptr;
}

// Selects the first row whose column-0 text is the given one (letter case
// ignored); nothing when none is.
void listTextSetter(Object* o, int32_t, String* text) {
  ListboxState* s = listState(o);
  if (!s) return;
  const std::string_view wanted = textOf(text);
  for (int r = 0; r < s->rows.count(); ++r) {
    const std::string& t = s->rows.cell(r, 0).text;
    // Sizes are compared first, so _strnicmp only ever compares whole strings. "apple" matches
    // "Apple" but not "Apples". The match goes through listSelectionSetter, so the row is shown
    // and Change is raised as for ListIndex.
    if (t.size() == wanted.size() && _strnicmp(t.data(), wanted.data(), t.size()) == 0) {
      listSelectionSetter(o, 0, r);
      return;
    }
  }
}

int32_t listColumnCountGetter(Object* o, int32_t) {
  ListboxState* s = listState(o);
  return s ? s->rows.columnCount() : 0;
}

void listColumnCountSetter(Object* o, int32_t, int32_t n) {
  ListboxState* s = listState(o);
  if (!s) return;
  // The count is handed to setColumnCount as given, with no range check here.
  s->rows.setColumnCount(n);
  refresh(o);
}

String* listColumnWidthsGetter(Object* o, int32_t) {
  ListboxState* s = listState(o);
  return s ? stringOf(s->columnWidthsText) : nullptr;
}

void listColumnWidthsSetter(Object* o, int32_t, String* text) {
  ListboxState* s = listState(o);
  if (!s) return;
  // The widths text is only stored here; a refresh follows.
  s->columnWidthsText = std::string(textOf(text));
  refresh(o);
}

int32_t listLastIndexGetter(Object* o, int32_t) {
  ListboxState* s = listState(o);
  return s ? s->lastIndex : -1;
}

void listEnableDragSetter(Object* o, int32_t, int32_t on) {
  // Only the field changes here; called through listFlagSetter, the refresh comes from there.
  if (ListboxState* s = listState(o)) s->enableDrag = on != 0;
}

int32_t listSelCountGetter(Object* o, int32_t) {
  ListboxState* s = listState(o);
  return s ? s->rows.selectedCount() : 0;
}

int32_t listHeadingIndexGetter(Object* o, int32_t) {
  ListboxState* s = listState(o);
  return s ? s->headingIndex : -1;
}

void listHeadingIndexSetter(Object* o, int32_t, int32_t column) {
  ListboxState* s = listState(o);
  if (!s) return;
  // A column outside -1..kMaxListColumns-1 is stored as -1 instead of raising.
  s->headingIndex = column >= -1 && column < kMaxListColumns ? column : -1;
  s->sortedColumn = -1;  // a click on the heading set here sorts ascending
  refresh(o);
}

int32_t listScrollPositionGetter(Object* o, int32_t) {
  ListboxPane* pane = listPane(o);
  return pane ? pane->firstVisibleRow() : 0;
}

void listScrollPositionSetter(Object* o, int32_t, int32_t row) {
  // The row goes to scrollToRow unchecked; without a pane nothing happens.
  if (ListboxPane* pane = listPane(o)) pane->scrollToRow(row);
}

int32_t listScrollPositionXGetter(Object* o, int32_t) {
  ListboxPane* pane = listPane(o);
  return pane ? pane->scrollX() : 0;
}

void listScrollPositionXSetter(Object* o, int32_t, int32_t x) {
  // A negative horizontal position is clamped to 0.
  if (ListboxPane* pane = listPane(o)) pane->scrollToX(x < 0 ? 0 : x);
}

void listHScrollBarSetter(Object* o, int32_t, int32_t on) {
  if (ListboxState* s = listState(o)) s->hScrollBar = on != 0;
  // The refresh runs even when there is no state, since refresh itself needs only a live pane.
  refresh(o);
}

void listVScrollBarSetter(Object* o, int32_t, int32_t on) {
  if (ListboxState* s = listState(o)) s->vScrollBar = on != 0;
  refresh(o);
}

String* listTextFontGetter(Object* o, int32_t) {
  ListboxState* s = listState(o);
  return s ? stringOf(s->textFont) : nullptr;
}

void listTextFontSetter(Object* o, int32_t, String* face) {
  ListboxState* s = listState(o);
  if (!s) return;
  s->textFont = std::string(textOf(face));
  if (ListboxPane* pane = listPane(o)) pane->fontsChanged();
}

int32_t listTextSizeGetter(Object* o, int32_t) {
  ListboxState* s = listState(o);
  return s ? s->textSize : 0;
}

void listTextSizeSetter(Object* o, int32_t, int32_t size) {
  ListboxState* s = listState(o);
  if (!s) return;
  // A negative size is stored as 0.
  s->textSize = size < 0 ? 0 : size;
  if (ListboxPane* pane = listPane(o)) pane->fontsChanged();
}

// The pointer to member picks which of bold, italic or underline to read, so the three styles
// share one getter and one setter.
static int32_t fontStyleGetter(Object* o, bool ListboxState::*field) {
  ListboxState* s = listState(o);
  return s && s->*field ? 1 : 0;
}

static void fontStyleSetter(Object* o, bool ListboxState::*field, int32_t on) {
  ListboxState* s = listState(o);
  if (!s) return;
  s->*field = on != 0;
  if (ListboxPane* pane = listPane(o)) pane->fontsChanged();
}

int32_t listBoldGetter(Object* o, int32_t) { return fontStyleGetter(o, &ListboxState::bold); }
void listBoldSetter(Object* o, int32_t, int32_t v) { fontStyleSetter(o, &ListboxState::bold, v); }
int32_t listItalicGetter(Object* o, int32_t) { return fontStyleGetter(o, &ListboxState::italic); }
void listItalicSetter(Object* o, int32_t, int32_t v) {
  fontStyleSetter(o, &ListboxState::italic, v);
}
int32_t listUnderlineGetter(Object* o, int32_t) {
  return fontStyleGetter(o, &ListboxState::underline);
}
void listUnderlineSetter(Object* o, int32_t, int32_t v) {
  fontStyleSetter(o, &ListboxState::underline, v);
}

}  // extern "C"

namespace quil {

// The settings kept as plain fields, by kListFlag... number.
int32_t __cdecl listFlagGetter(Object* o, int32_t which) {
  ListboxState* s = listState(o);
  if (!s) return 0;
  // An unknown `which` gives 0.
  switch (which) {
    case kListFlagHierarchical:
      return s->rows.hierarchical;
    case kListFlagSelectionType:
      return int32_t(s->rows.selectionType);
    case kListFlagHasHeading:
      return s->hasHeading;
    case kListFlagUseFocusRing:
      return s->useFocusRing;
    case kListFlagEnableDrag:
      return s->enableDrag;
    case kListFlagHScrollBar:
      return s->hScrollBar;
    case kListFlagVScrollBar:
      return s->vScrollBar;
  }
  return 0;
}

void __cdecl listFlagSetter(Object* o, int32_t which, int32_t v) {
  ListboxState* s = listState(o);
  if (!s) return;
  switch (which) {
    case kListFlagHierarchical:
      s->rows.hierarchical = v != 0;
      break;
    case kListFlagSelectionType:
      // Only 1 gives kMultiple; 0, 2 or -1 all give kSingle. With rows 2 and 5 selected, switching
      // to single keeps row 2 and raises Change.
      s->rows.selectionType = v == 1 ? ListSelectionType::kMultiple : ListSelectionType::kSingle;
      // A single-selection list keeps at most its first selected row.
      if (v != 1 && s->rows.selectedCount() > 1) {
        s->rows.selectOnly(s->rows.firstSelected());
        listSelectionChanged(o);
      }
      break;
    case kListFlagHasHeading:
      s->hasHeading = v != 0;
      break;
    case kListFlagUseFocusRing:
      s->useFocusRing = v != 0;
      break;
    case kListFlagEnableDrag:
      // These three settings go through their own setters, so each field is written in one place.
      listEnableDragSetter(o, 0, v);
      break;
    case kListFlagHScrollBar:
      listHScrollBarSetter(o, 0, v);
      break;
    case kListFlagVScrollBar:
      listVScrollBarSetter(o, 0, v);
      break;
  }
  // Every call ends in a refresh, even for an unknown `which` and for the settings whose own
  // setters already refreshed.
  refresh(o);
}

StringRecord* __cdecl listInitialValueGetter(Object* o, int32_t) {
  ListboxState* s = listState(o);
  return s ? stringOf(s->initialValue) : nullptr;
}

void __cdecl listInitialValueSetter(Object* o, int32_t, StringRecord* text) {
  // The text is only stored; CreatePane loads it into a list that has no rows yet.
  if (ListboxState* s = listState(o)) s->initialValue = std::string(textOf(text));
}

}  // namespace quil
