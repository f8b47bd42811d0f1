// The rows of a Listbox, without Windows: cells and their styles, column
// defaults, headings, the folder hierarchy, the selection with its anchor,
// and what a click, a drag or an arrow key does to that selection. The pane
// draws from it and the Listbox class turns its results into events; both
// hold the list's lock around every call.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quil {

constexpr int kMaxListColumns = 64;

// Cell types; a cell of type 0 takes its column's type.
enum : uint8_t { kCellDefault = 0, kCellNormal = 1, kCellCheckBox = 2, kCellEditable = 3 };
// Style bits of a cell.
enum : uint8_t { kCellBold = 1, kCellItalic = 2, kCellUnderline = 4 };
// Alignments; a cell of alignment 0 takes its column's alignment.
enum : uint8_t { kAlignDefault = 0, kAlignLeft = 1, kAlignCenter = 2, kAlignRight = 3 };
// Check states: a click cycles unchecked and checked; the indeterminate
// state is set only by the program and a click turns it into checked.
enum : uint8_t { kUnchecked = 0, kChecked = 1, kIndeterminate = 2 };

// Modifier bits as the run-time's mouse and key paths report them. Control
// (the platform's habit) and command both toggle rows in a
// multiple-selection list; shift extends from the anchor.
constexpr uint32_t kListCommand = 0x0100;
constexpr uint32_t kListShift = 0x0200;
constexpr uint32_t kListControl = 0x1000;

// Key codes the list acts on (the run-time's character codes).
constexpr int kListKeyHome = 1, kListKeyEnd = 4, kListKeyPageUp = 11, kListKeyPageDown = 12,
              kListKeyUp = 30, kListKeyDown = 31;

struct ListCell {
  std::string text;
  uint8_t style = 0;
  uint8_t type = kCellDefault;
  uint8_t check = kUnchecked;
  uint8_t alignment = kAlignDefault;
  int32_t alignmentOffset = 0;
};

struct ListRow {
  std::vector<ListCell> cells;  // from column 0; missing cells read as empty
  bool folder = false;
  bool expanded = false;
  bool selected = false;
  int depth = 0;
  void* picture = nullptr;  // owned through the list's picture release
};

struct ColumnDefaults {
  uint8_t type = kCellNormal;
  uint8_t alignment = kAlignLeft;
  int32_t alignmentOffset = 0;
};

enum class ListSelectionType { kSingle = 0, kMultiple = 1 };

// What an arrow key did: whether the selection changed and which row to
// bring into view (-1: none).
struct ListKeyResult {
  bool changed = false;
  int rowToShow = -1;
};

class ListRows {
 public:
  // `releasePicture` is called for a row's picture when the row goes or
  // gets another picture (the pane keeps references to picture objects).
  explicit ListRows(void (*releasePicture)(void*) = nullptr) : releasePicture_(releasePicture) {}
  ~ListRows();
  ListRows(const ListRows&) = delete;
  ListRows& operator=(const ListRows&) = delete;

  int count() const { return int(rows_.size()); }
  const ListRow& row(int index) const { return rows_[index]; }
  bool validRow(int index) const { return index >= 0 && index < count(); }
  // A cell address is valid for a valid row and a column in 0..63.
  bool validCell(int index, int column) const {
    return validRow(index) && column >= 0 && column < kMaxListColumns;
  }

  int columnCount() const { return columnCount_; }
  void setColumnCount(int n);  // clamped to 1..64

  bool hierarchical = false;
  ListSelectionType selectionType = ListSelectionType::kSingle;

  // Appends a row (or folder) at depth 0, or, while a folder is being
  // expanded, below the last row under it one level deeper. Returns the
  // new row's index (the list's LastIndex).
  int addRow(std::string_view text, bool folder);
  // Inserts before `index` (0..count); the row joins the level of the row
  // it goes before. False when `index` is out of range.
  bool insertRow(int index, std::string_view text, bool folder = false);
  // Removes a row and, for a folder, the rows under it. False when out of
  // range.
  bool removeRow(int index);
  void clear();

  // Cell access; the caller has checked validCell. Reading a cell the row
  // does not have gives an empty default cell; writing creates it.
  const ListCell& cell(int index, int column) const;
  ListCell& cellForWrite(int index, int column);
  void setPicture(int index, void* picture);

  // The type, alignment and offset a cell is drawn with.
  uint8_t effectiveType(int index, int column) const;
  uint8_t effectiveAlignment(int index, int column) const;
  int32_t effectiveAlignmentOffset(int index, int column) const;
  ColumnDefaults& column(int c) { return columns_[c]; }
  const ColumnDefaults& column(int c) const { return columns_[c]; }

  // Headings: column i's heading defaults to its number.
  std::string heading(int c) const;
  void setHeading(int c, std::string_view text);

  // Text of a row's cells joined by tabs (the List property reads column 0).
  // Tab-separated initial text: lines at CR (LF after CR ignored), cells at
  // tabs; with `firstLineHeadings` the first line gives the headings.
  void loadInitialText(std::string_view text, bool firstLineHeadings);

  // Hierarchy. beginExpand marks a collapsed folder expanded and makes
  // addRow insert under it until endExpand; false when the row is no
  // folder or already expanded (nothing to raise). collapse marks it
  // collapsed; removeDescendants then drops the rows under it (nothing
  // when the CollapseRow handler has already removed them).
  bool beginExpand(int index);
  void endExpand() { expanding_ = -1; }
  int expandingFolder() const { return expanding_; }
  bool collapse(int index);
  void removeDescendants(int index);
  // The index just past the rows under `index`.
  int endOfDescendants(int index) const;

  // Sorts the top-level rows, each with the rows under it, by the text of
  // `column` (letter case ignored, equal texts keep their order). The
  // selection and anchor travel with their rows.
  void sortByColumn(int column, bool ascending = true);

  // Selection.
  bool isSelected(int index) const { return validRow(index) && rows_[index].selected; }
  // Selects or deselects one row; true when that changed anything. In a
  // single-selection list selecting a row deselects the others.
  bool setSelected(int index, bool selected);
  bool selectOnly(int index);  // -1 clears
  bool clearSelection() { return selectOnly(-1); }
  int firstSelected() const;
  int lastSelected() const;
  int selectedCount() const;
  int anchor() const { return anchor_; }

  // A click on a row with the given modifiers (no double click): control
  // or command toggles it in a multiple-selection list, shift selects the
  // range from the anchor (or the single selected row), otherwise only this
  // row is selected. Returns whether the selection changed.
  bool click(int index, uint32_t modifiers);
  // A click beside the rows: anchor gone, selection cleared.
  bool clickOutside();
  // The mouse dragged onto `index` after a click: a multiple-selection list
  // gives the rows between the anchor and it the anchor's state, a single
  // one selects that row.
  bool dragTo(int index);
  // Up or Down; other keys change nothing here.
  ListKeyResult arrowKey(int key, uint32_t modifiers);

 private:
  void insertAt(int index, ListRow row);
  void eraseRange(int first, int end);
  bool setRange(int from, int to, bool selected, bool othersOff);

  std::vector<ListRow> rows_;
  ColumnDefaults columns_[kMaxListColumns];
  std::vector<std::string> headings_;  // set ones only; "" = default
  int columnCount_ = 1;
  int anchor_ = -1;
  bool anchorState_ = true;  // state the anchor got by its click
  bool toggleDrag_ = false;  // the click toggled: a drag spreads that state
  int expanding_ = -1;
  void (*releasePicture_)(void*);
};

// The next check state of a clicked check-box cell.
uint8_t toggledCheckState(uint8_t state);

// Decides whether a click is the second of a double click: same row, same
// modifiers, within the system double-click time, and no mouse movement
// or selection drag in between.
class DoubleClickDetector {
 public:
  bool isDoubleClick(int row, uint32_t timeMs, uint32_t modifiers, uint32_t doubleClickMs) const;
  void recordClick(int row, uint32_t timeMs, uint32_t modifiers);
  void noteMoved() { moved_ = true; }
  void reset() { row_ = -1; }

 private:
  int row_ = -1;
  uint32_t time_ = 0;
  uint32_t modifiers_ = 0;
  bool moved_ = false;
};

}  // namespace quil
