// The Listbox class: its object's life, the events it raises for the pane,
// and its registration (properties, methods and CreatePane).
#include <windows.h>

#include "listbox_object.h"
#include "listbox_pane.h"
#include "runtime/core/class_registry.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/object_model.h"
#include "runtime/core/string_record.h"
#include "window_events.h"

namespace quil {

namespace {
// Rows hold one reference to their pictures, given back when the row goes
// or gets another picture.
void releaseRowPicture(void* picture) { unlockObject(static_cast<Object*>(picture)); }
}  // namespace

// The row list gets releaseRowPicture as its release routine. Removing a row or giving it another
// picture hands the row's reference back through unlockObject, which is why the RowPicture setter
// locks a picture before storing it.
ListboxState::ListboxState() : rows(&releaseRowPicture) {}

// Returns null when there is no object, no pane, or the pane is closing. Callers treat null as
// "skip the pane work", so the list's data can still be changed before the pane exists and while
// it is being torn down.
ListboxPane* listPane(Object* o) {
  SubPane* pane = o ? asControl(o)->pane : nullptr;
  return pane && !pane->closing ? static_cast<ListboxPane*>(pane) : nullptr;
}

namespace {

// Passes a signed row or column to raiseEvent as a 32-bit word with its bits kept, so -1 travels
// as 0xFFFFFFFF.
uint32_t word(int32_t v) { return uint32_t(v); }

// Runs as the class initializer. Each Listbox object gets its own ListboxState, which the entry
// points reach through listState.
void __cdecl initListbox(Object* o, ClassRecord*) { asListbox(o)->state = new ListboxState(); }

// Runs as the class finalizer. The pointer is cleared after the delete so the object keeps no
// pointer to freed state.
void __cdecl finalizeListbox(Object* o, ClassRecord*) {
  delete asListbox(o)->state;
  asListbox(o)->state = nullptr;
}

// Runs as CreatePane, before the pane itself is built. The design-time InitialValue is loaded only
// when it has text and the list has no rows yet, so rows added by code are never joined by a
// second copy. LastIndex then names the final loaded row: three loaded rows give 2.
void __cdecl createListboxPane(Object* o) {
  ListboxState* s = listState(o);
  if (!s) return;
  s->rows.setColumnCount(s->rows.columnCount());
  if (!s->initialValue.empty() && s->rows.count() == 0) {
    s->rows.loadInitialText(s->initialValue, s->hasHeading);
    s->lastIndex = s->rows.count() - 1;
  }
  ListboxPane::create(o);
}

}  // namespace

// The whole pane is redrawn on every call, even a nested one. A handler that changes the selection
// again comes back here while raisingChange is set. Its change is still drawn, but it raises no
// second Change from inside the first.
void listSelectionChanged(Object* o) {
  ListboxState* s = listState(o);
  if (ListboxPane* pane = listPane(o)) pane->invalidateAll();
  if (!s || s->raisingChange) return;
  s->raisingChange = true;
  raiseEvent(o, "Listbox", "Change");
  // The handler may have closed the window, but the object outlives the
  // event: the caller's reference holds it.
  s->raisingChange = false;
}

void listDoubleClicked(Object* o) { raiseEvent(o, "Listbox", "DoubleClick"); }

// The key goes to the handler as a new one-character string. This function's reference to that
// string is released once the event returns. The key counts as handled when the low byte of the
// handler's result is nonzero.
bool listKeyDown(Object* o, char key) {
  StringRecord* s = newString(&key, 1);
  const uint32_t r = raiseEvent(o, "Listbox", "KeyDown", {uint32_t(uintptr_t(s))});
  unlockString(s);
  return (r & 0xFF) != 0;
}

void listCellAction(Object* o, int32_t row, int32_t column) {
  raiseEvent(o, "Listbox", "CellAction", {word(row), word(column)});
}

// Returns false without raising DragRow when no DragItem can be made. Otherwise the handler gets
// the item and the row, this function's reference to the item is released afterwards, and a
// nonzero low byte of the result means the drag goes ahead.
bool listDragRow(Object* o, int32_t row) {
  Object* drag = newObjectNamed("DragItem");
  if (!drag) return false;
  const uint32_t r = raiseEvent(o, "Listbox", "DragRow", {uint32_t(uintptr_t(drag)), word(row)});
  unlockObject(drag);
  return (r & 0xFF) != 0;
}

void listFocusChanged(Object* o, bool got) {
  raiseEvent(o, "Listbox", got ? "GotFocus" : "LostFocus");
}

// The ExpandRow handler runs between beginExpand and endExpand, so that pair brackets whatever the
// handler does. A row that beginExpand or collapse refuses raises no event and is not refreshed.
void listExpandRow(Object* o, int32_t row, bool expanded) {
  ListboxState* s = listState(o);
  if (!s) return;
  if (expanded) {
    if (!s->rows.beginExpand(row)) return;
    raiseEvent(o, "Listbox", "ExpandRow", {word(row)});
    s->rows.endExpand();
  } else {
    if (!s->rows.collapse(row)) return;
    raiseEvent(o, "Listbox", "CollapseRow", {word(row)});
    // The folder's rows go unless the handler already removed them, so
    // that expanding again never shows them twice.
    if (s->rows.validRow(row)) {
      // The pane hears of the removal before it happens, as with beforeRemoving elsewhere. For a
      // folder at row 4 whose descendants end at 8, rows 5, 6 and 7 are reported and removed.
      if (ListboxPane* pane = listPane(o))
        pane->rowsRemoving(row + 1, s->rows.endOfDescendants(row));
      s->rows.removeDescendants(row);
    }
  }
  // Both branches end here, after the handler, so rows added or removed by the handler are drawn.
  if (ListboxPane* pane = listPane(o)) pane->refresh();
}

// The heading index is recorded even for an empty list, but only a list with rows sorts. Clicking
// the same column while it is ascending gives descending; any other click gives ascending. Three
// clicks on column 2 give ascending, then descending, then ascending again.
void listHeadingClicked(Object* o, int32_t column) {
  ListboxState* s = listState(o);
  if (!s) return;
  s->headingIndex = column;
  if (s->rows.count() > 0) {
    s->sortAscending = !(s->sortedColumn == column && s->sortAscending);
    s->sortedColumn = column;
    const uint32_t handled = raiseEvent(o, "Listbox", "SortColumn", {word(column)});
    // When the SortColumn handler's low byte is nonzero, the handler has done the sorting and the
    // built-in sort is skipped.
    if ((handled & 0xFF) == 0) s->rows.sortByColumn(column, s->sortAscending);
  }
  if (ListboxPane* pane = listPane(o)) pane->refresh();
}

namespace {

CodeAddress code(void* f) { return reinterpret_cast<CodeAddress>(f); }

// Turns any function pointer into a CodeAddress. A bare nullptr cannot go through
// reinterpret_cast, so the overload below maps it to a null address for read-only properties such
// as ListCount.
template <typename F>
CodeAddress codeOf(F f) {
  return reinterpret_cast<CodeAddress>(f);
}
CodeAddress codeOf(std::nullptr_t) { return nullptr; }

// `parameter` is stored with the property and comes back to the getter and setter as their second
// argument. The shared flag accessors rely on it to know which setting they serve.
template <typename G, typename S>
void property(ClassRecord* c, const char* name, const char* type, uint32_t flags, G getter,
              S setter, uint32_t parameter = 0) {
  addBuiltInProperty(c, name, type, flags, codeOf(getter), codeOf(setter), parameter);
}

}  // namespace

// Runs on the built-in Listbox class record: it sets the initializer and finalizer, then adds the
// properties and methods. Properties marked kDesignTime carry flag value 128.
void installListboxClass() {
  ClassRecord* c = findBuiltInClass("Listbox");
  c->initializer = code(reinterpret_cast<void*>(&initListbox));
  c->finalizer = code(reinterpret_cast<void*>(&finalizeListbox));
  constexpr uint32_t kDesignTime = 128;
  property(c, "TextFont", "String", 0, &listTextFontGetter, &listTextFontSetter);
  property(c, "TextSize", "Integer", 0, &listTextSizeGetter, &listTextSizeSetter);
  property(c, "Bold", "Boolean", 0, &listBoldGetter, &listBoldSetter);
  property(c, "Italic", "Boolean", 0, &listItalicGetter, &listItalicSetter);
  property(c, "Underline", "Boolean", 0, &listUnderlineGetter, &listUnderlineSetter);
  property(c, "ListCount", "Integer", 0, &listCountGetter, nullptr);
  property(c, "ListIndex", "Integer", 0, &listSelectionGetter, &listSelectionSetter);
  property(c, "Text", "String", 0, &listTextGetter, &listTextSetter);
  property(c, "ColumnCount", "Integer", 0, &listColumnCountGetter, &listColumnCountSetter);
  property(c, "ColumnWidths", "String", 0, &listColumnWidthsGetter, &listColumnWidthsSetter);
  // Hierarchical, SelectionType, HasHeading and UseFocusRing share listFlagGetter and
  // listFlagSetter, and their kListFlag number picks the field. EnableDrag and the scroll bars
  // share only the getter and have their own setters.
  property(c, "Hierarchical", "Boolean", kDesignTime, &listFlagGetter, &listFlagSetter,
           kListFlagHierarchical);
  property(c, "LastIndex", "Integer", 0, &listLastIndexGetter, nullptr);
  property(c, "EnableDrag", "Boolean", 0, &listFlagGetter, &listEnableDragSetter,
           kListFlagEnableDrag);
  property(c, "SelectionType", "Integer", kDesignTime, &listFlagGetter, &listFlagSetter,
           kListFlagSelectionType);
  property(c, "SelCount", "Integer", 0, &listSelCountGetter, nullptr);
  property(c, "InitialValue", "String", kDesignTime, &listInitialValueGetter,
           &listInitialValueSetter);
  property(c, "HasHeading", "Boolean", kDesignTime, &listFlagGetter, &listFlagSetter,
           kListFlagHasHeading);
  property(c, "UseFocusRing", "Boolean", kDesignTime, &listFlagGetter, &listFlagSetter,
           kListFlagUseFocusRing);
  property(c, "HeadingIndex", "Integer", 0, &listHeadingIndexGetter, &listHeadingIndexSetter);
  property(c, "ScrollPosition", "Integer", 0, &listScrollPositionGetter, &listScrollPositionSetter);
  property(c, "ScrollPositionX", "Integer", 0, &listScrollPositionXGetter,
           &listScrollPositionXSetter);
  property(c, "ScrollBarHorizontal", "Boolean", 0, &listFlagGetter, &listHScrollBarSetter,
           kListFlagHScrollBar);
  property(c, "ScrollBarVertical", "Boolean", 0, &listFlagGetter, &listVScrollBarSetter,
           kListFlagVScrollBar);
  // Methods; those with a second routine can be assigned to, as in
  // List.Cell(row, column) = text.
  const struct {
    const char* name;
    void* code;
    void* assigning;
  } methods[] = {
      {"DeleteAllRows", (void*)&RuntimeListEmpty, nullptr},
      {"AddRow", (void*)&RuntimeListAddRow, nullptr},
      {"AddFolder", (void*)&RuntimeListAddParent, nullptr},
      {"InsertRow", (void*)&RuntimeListInsertRow, nullptr},
      {"RemoveRow", (void*)&RuntimeRemoveRow, nullptr},
      {"List", (void*)&RuntimeGetRow, (void*)&RuntimeSetRow},
      {"Cell", (void*)&listGetCell, (void*)&listSetCell},
      {"CellBold", (void*)&listGetCellBold, (void*)&listSetCellBold},
      {"CellItalic", (void*)&listGetCellItalic, (void*)&listSetCellItalic},
      {"CellUnderline", (void*)&listGetCellUnderline, (void*)&listSetCellUnderline},
      {"RowPicture", (void*)&listGetRowPicture, (void*)&listSetRowPicture},
      {"CellCheck", (void*)&listCellCheckGetter, (void*)&listCellCheckSetter},
      {"CellType", (void*)&listCellTypeGetter, (void*)&listCellTypeSetter},
      {"ColumnType", (void*)&listColumnTypeGetter, (void*)&listColumnTypeSetter},
      {"CellAlignment", (void*)&listCellAlignmentGetter, (void*)&listCellAlignmentSetter},
      {"ColumnAlignment", (void*)&listColumnAlignmentGetter, (void*)&listColumnAlignmentSetter},
      {"CellAlignmentOffset", (void*)&listCellAlignmentOffsetGetter,
       (void*)&listCellAlignmentOffsetSetter},
      {"ColumnAlignmentOffset", (void*)&listColumnAlignmentOffsetGetter,
       (void*)&listColumnAlignmentOffsetSetter},
      {"Selected", (void*)&listGetSelected, (void*)&listSetSelected},
      {"Expanded", (void*)&listGetExpanded, (void*)&listSetExpanded},
      {"Heading", (void*)&listGetHeading, (void*)&listSetHeading},
      {"CreatePane", (void*)&createListboxPane, nullptr},
  };
  // A method gets an assigning routine only when its table entry names one; the others are
  // registered with null.
  for (const auto& m : methods)
    addBuiltInMethod(c, m.name, code(m.code), m.assigning ? code(m.assigning) : nullptr);
}

}  // namespace quil
