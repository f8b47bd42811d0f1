// The Listbox control's object and the state behind it. The rows live with
// the object (not the pane), so a list filled before its pane exists, or
// read after its window closed, still answers; the pane only draws them
// and turns input into changes of them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "language_objects.h"
#include "list_rows.h"

namespace quil {

class ListboxPane;

struct ListboxState {
  ListboxState();
  ListRows rows;
  std::string columnWidthsText;
  std::string initialValue;
  std::string textFont;
  int32_t textSize = 0;
  bool bold = false, italic = false, underline = false;
  bool hasHeading = false;
  bool useFocusRing = true;
  bool enableDrag = false;
  bool hScrollBar = false, vScrollBar = true;
  int32_t lastIndex = -1;
  int32_t headingIndex = -1;
  // The column the last heading click sorted and its direction: a second
  // click on the same heading reverses the order.
  int32_t sortedColumn = -1;
  bool sortAscending = true;
  bool raisingChange = false;  // Change is not raised from inside Change
};

struct ListboxObject {
  ControlObject control;
  ListboxState* state;  // made by the initializer, freed by the finalizer
  uint8_t reserved[544 - 92 - 4];
};
static_assert(sizeof(ListboxObject) == 544, "Listbox instances are 544 bytes");

inline ListboxObject* asListbox(Object* o) { return reinterpret_cast<ListboxObject*>(o); }
inline ListboxState* listState(Object* o) { return o ? asListbox(o)->state : nullptr; }
ListboxPane* listPane(Object* o);

// Reports from the pane to the object: each raises the language event.
void listSelectionChanged(Object* o);
void listDoubleClicked(Object* o);
bool listKeyDown(Object* o, char key);
void listCellAction(Object* o, int32_t row, int32_t column);
// The mouse dragged a row of a list with EnableDrag: raises DragRow with a
// new DragItem; true when the handler accepted the drag.
bool listDragRow(Object* o, int32_t row);
void listFocusChanged(Object* o, bool got);
// Expands or collapses a folder row, raising ExpandRow or CollapseRow.
void listExpandRow(Object* o, int32_t row, bool expanded);
// A heading click: sets HeadingIndex and raises SortColumn; sorts the rows
// itself when no handler did, ascending, or descending when the click is
// the second on the heading of the column sorted last.
void listHeadingClicked(Object* o, int32_t column);

// Accessors of the settings kept as plain fields (parameter: which).
enum : int32_t {
  kListFlagHierarchical,
  kListFlagSelectionType,
  kListFlagHasHeading,
  kListFlagUseFocusRing,
  kListFlagEnableDrag,
  kListFlagHScrollBar,
  kListFlagVScrollBar,
};
int32_t __cdecl listFlagGetter(Object* o, int32_t which);
void __cdecl listFlagSetter(Object* o, int32_t which, int32_t v);
StringRecord* __cdecl listInitialValueGetter(Object* o, int32_t);
void __cdecl listInitialValueSetter(Object* o, int32_t, StringRecord* text);

void installListboxClass();

}  // namespace quil
