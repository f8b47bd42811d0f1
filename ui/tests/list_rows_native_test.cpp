// The list model natively: rows and cells, the hierarchy, sorting, and the
// selection rules of clicks, drags and arrow keys.
#include <gtest/gtest.h>

#include <string>

#include "ui/list_rows.h"

namespace quil {
namespace {

// Rows named by their column-0 text, selected ones marked with '*':
// "a* b c".
std::string describe(const ListRows& rows) {
  std::string out;
  for (int i = 0; i < rows.count(); ++i) {
    if (i) out += ' ';
    // Each level of depth adds a dot before the column-0 text, so "..z" is a row two levels down.
    out += std::string(rows.row(i).depth, '.') + rows.cell(i, 0).text;
    if (rows.row(i).selected) out += '*';
  }
  return out;
}

void addRows(ListRows& rows, std::initializer_list<const char*> texts) {
  // Plain rows: the second argument false makes none of them a folder.
  for (const char* t : texts) rows.addRow(t, false);
}

TEST(ListRows, CellsDefaultsAndColumnFallbacks) {
  ListRows rows;
  addRows(rows, {"a"});
  // Columns 0 to 63 are valid on an existing row; reading a cell the row lacks gives empty text
  // without growing it, while cellForWrite grows the row to the written index, so writing column 3
  // of a one-cell row leaves four cells.
  EXPECT_TRUE(rows.validCell(0, 63));
  EXPECT_FALSE(rows.validCell(0, 64));
  EXPECT_FALSE(rows.validCell(0, -1));
  EXPECT_FALSE(rows.validCell(1, 0));
  EXPECT_EQ(rows.cell(0, 5).text, "");  // a cell the row lacks reads empty
  EXPECT_EQ(rows.row(0).cells.size(), 1u);
  rows.cellForWrite(0, 3).text = "d";
  EXPECT_EQ(rows.row(0).cells.size(), 4u);
  EXPECT_EQ(rows.cell(0, 3).text, "d");

  // A column's type, alignment and offset stand for a cell that sets none of its own; once the
  // cell sets its alignment, the column's offset of 7 no longer applies and the effective offset
  // reads 0.
  rows.column(2).type = kCellCheckBox;
  rows.column(2).alignment = kAlignRight;
  rows.column(2).alignmentOffset = 7;
  EXPECT_EQ(rows.effectiveType(0, 2), kCellCheckBox);
  EXPECT_EQ(rows.effectiveAlignment(0, 2), kAlignRight);
  EXPECT_EQ(rows.effectiveAlignmentOffset(0, 2), 7);
  rows.cellForWrite(0, 2).type = kCellEditable;
  rows.cellForWrite(0, 2).alignment = kAlignCenter;
  EXPECT_EQ(rows.effectiveType(0, 2), kCellEditable);
  EXPECT_EQ(rows.effectiveAlignment(0, 2), kAlignCenter);
  EXPECT_EQ(rows.effectiveAlignmentOffset(0, 2), 0);
  EXPECT_EQ(rows.effectiveType(0, 1), kCellNormal);
}

TEST(ListRows, CheckToggleCyclesTwoStates) {
  EXPECT_EQ(toggledCheckState(kUnchecked), kChecked);
  EXPECT_EQ(toggledCheckState(kChecked), kUnchecked);
  // Indeterminate goes to checked, not to unchecked, so a toggle lands in one of two states.
  EXPECT_EQ(toggledCheckState(kIndeterminate), kChecked);
}

TEST(ListRows, HeadingsAndInitialText) {
  ListRows rows;
  // Before headings are loaded, each heading reads as its column number.
  EXPECT_EQ(rows.heading(0), "0");
  EXPECT_EQ(rows.heading(63), "63");
  // With true the first line gives the headings; lines end in "\r\n" or "\r", tabs split cells,
  // and "\r\r" makes an empty row, which describe() shows as the double space.
  rows.loadInitialText("Name\t\tSize\r\na\t1\t2\rb\r\rc\td", true);
  EXPECT_EQ(rows.heading(0), "Name");
  EXPECT_EQ(rows.heading(1), "1");  // an empty heading keeps the default
  EXPECT_EQ(rows.heading(2), "Size");
  EXPECT_EQ(describe(rows), "a b  c");
  EXPECT_EQ(rows.cell(0, 2).text, "2");
  EXPECT_EQ(rows.cell(3, 1).text, "d");

  ListRows plain;
  // With false every line is a row and the headings keep their defaults.
  plain.loadInitialText("x\ty\rz", false);
  EXPECT_EQ(describe(plain), "x z");
  EXPECT_EQ(plain.heading(0), "0");
}

TEST(ListRows, InsertAndRemoveKeepTheAnchorOnItsRow) {
  ListRows rows;
  rows.selectionType = ListSelectionType::kMultiple;
  addRows(rows, {"a", "b", "c", "d"});
  rows.click(2, 0);
  EXPECT_EQ(rows.anchor(), 2);
  // With four rows, 5 and -1 are refused; inserting at 0 moves the anchor from 2 to 3 so it stays
  // on "c".
  EXPECT_FALSE(rows.insertRow(5, "x"));
  EXPECT_FALSE(rows.insertRow(-1, "x"));
  EXPECT_TRUE(rows.insertRow(0, "x"));
  EXPECT_EQ(rows.anchor(), 3);
  EXPECT_TRUE(rows.removeRow(0));
  EXPECT_TRUE(rows.removeRow(0));
  EXPECT_EQ(rows.anchor(), 1);  // still on "c"
  rows.click(2, kListShift);
  EXPECT_EQ(describe(rows), "b c* d*");
  EXPECT_FALSE(rows.removeRow(3));
  EXPECT_FALSE(rows.removeRow(-1));
  // Removing the anchor's own row leaves no anchor; a shift-click then ranges from the one
  // selected row, "d", to row 0.
  EXPECT_TRUE(rows.removeRow(1));
  EXPECT_EQ(rows.anchor(), -1);  // its row went
  rows.click(0, kListShift);     // no anchor, one selected row: range from it
  EXPECT_EQ(describe(rows), "b* d*");
}

TEST(ListRows, PicturesAreReleasedWhenRowsGo) {
  // Static so the capture-free lambda, which converts to a plain function pointer, can count
  // releases.
  static int released;
  released = 0;
  {
    ListRows rows([](void*) { ++released; });
    addRows(rows, {"a", "b", "c"});
    int p1, p2, p3;
    rows.setPicture(0, &p1);
    rows.setPicture(0, &p2);  // replaced: the old one is released
    EXPECT_EQ(released, 1);
    rows.setPicture(2, &p3);
    // Removing row 0 releases p2; p3 in row 2 stays held until the list is destroyed.
    rows.removeRow(0);
    EXPECT_EQ(released, 2);
  }
  EXPECT_EQ(released, 3);  // the last one with the list
}

TEST(ListRows, ExpandAddsUnderTheFolderAndCollapseRemovesThem) {
  ListRows rows;
  rows.hierarchical = true;
  rows.addRow("f", true);
  rows.addRow("g", true);
  // A row that doesn't exist or is already expanded cannot begin expanding.
  EXPECT_FALSE(rows.beginExpand(5));
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(rows.beginExpand(0));
    EXPECT_FALSE(rows.beginExpand(0));  // already expanded
    // While a folder expands, addRow places each row after the folder's last descendant one level
    // deeper and returns its index: x at 1, y at 2, then z under y at 3.
    EXPECT_EQ(rows.addRow("x", false), 1);
    EXPECT_EQ(rows.addRow("y", true), 2);
    rows.endExpand();
    ASSERT_TRUE(rows.beginExpand(2));
    EXPECT_EQ(rows.addRow("z", false), 3);
    rows.endExpand();
    EXPECT_EQ(describe(rows), "f .x .y ..z g");
    // collapse reports a change only once; the descendants stay until removeDescendants takes
    // them.
    ASSERT_TRUE(rows.collapse(0));
    EXPECT_FALSE(rows.collapse(0));
    rows.removeDescendants(0);
    EXPECT_EQ(describe(rows), "f g");  // expanding again gives no duplicates
  }
  // A handler that removed the rows itself leaves nothing more to remove.
  rows.beginExpand(0);
  rows.addRow("x", false);
  rows.endExpand();
  rows.collapse(0);
  // The child goes by hand first, so removeDescendants finds none and leaves "g" in place.
  rows.removeRow(1);
  rows.removeDescendants(0);
  EXPECT_EQ(describe(rows), "f g");
  EXPECT_FALSE(rows.beginExpand(1) && rows.row(1).folder == false);
}

TEST(ListRows, RemovingAFolderTakesItsRowsAlong) {
  ListRows rows;
  rows.hierarchical = true;
  rows.addRow("f", true);
  rows.addRow("g", false);
  rows.beginExpand(0);
  rows.addRow("x", false);
  rows.addRow("y", false);
  EXPECT_EQ(rows.expandingFolder(), 0);
  rows.insertRow(0, "top");
  // insertRow above the expanding folder shifts it from 0 to 1, and the next addRow still lands
  // under it, after .y, at 4.
  EXPECT_EQ(rows.expandingFolder(), 1);  // follows its row
  EXPECT_EQ(rows.addRow("w", false), 4);
  rows.endExpand();
  EXPECT_EQ(describe(rows), "top f .x .y .w g");
  // Removing the folder at 1 takes its three children with it.
  rows.removeRow(1);
  EXPECT_EQ(describe(rows), "top g");
}

TEST(ListRows, SortCarriesChildrenSelectionAndAnchor) {
  ListRows rows;
  rows.hierarchical = true;
  rows.addRow("b", true);
  rows.addRow("C", false);
  rows.addRow("a", false);
  rows.beginExpand(0);
  rows.addRow("z", false);
  rows.addRow("y", false);
  rows.endExpand();
  rows.click(1, 0);  // "z"
  rows.sortByColumn(0);
  // Ascending by column 0 ignoring case gives a, b, C; the folder's children move with it in their
  // added order, and the selection and the anchor follow "z" from 1 to 2.
  EXPECT_EQ(describe(rows), "a b .z* .y C");  // case ignored; children keep order
  EXPECT_EQ(rows.anchor(), 2);
  rows.sortByColumn(0, false);
  EXPECT_EQ(describe(rows), "C b .z* .y a");
  rows.sortByColumn(64);  // ignored
  EXPECT_EQ(describe(rows), "C b .z* .y a");
}

TEST(ListRows, SortByLaterColumnWithMissingCells) {
  ListRows rows;
  addRows(rows, {"a", "b", "c"});
  rows.cellForWrite(0, 1).text = "2";
  rows.cellForWrite(2, 1).text = "1";
  rows.sortByColumn(1);
  // Row b has no column-1 cell, reads as empty and sorts before "1" and "2".
  EXPECT_EQ(describe(rows), "b c a");  // the empty cell first, stable
}

// A click script: each step is (row, modifiers) or a drag; the selection
// after the script is described as in describe().
struct SelectionCase {
  const char* name;
  ListSelectionType type;
  std::vector<std::pair<char, int>> steps;  // 'c' click, 'C' control, 'S' shift, 'M' command,
                                            // 'd' drag to, 'o' click outside
  const char* expected;
};

TEST(ListRows, MouseSelectionRules) {
  const auto single = ListSelectionType::kSingle;
  const auto multiple = ListSelectionType::kMultiple;
  // In a single list control and shift clicks act as plain clicks. In a multiple list a control or
  // command click toggles a row and moves the anchor there, a shift click replaces the selection
  // with the range from the anchor, and a drag after a toggle spreads the toggled state: b was
  // toggled off, so dragging to d clears b to d.
  const SelectionCase cases[] = {
      {"click", single, {{'c', 1}}, "a b* c d e"},
      {"click moves", single, {{'c', 1}, {'c', 3}}, "a b c d* e"},
      {"control in single list selects", single, {{'c', 1}, {'C', 3}}, "a b c d* e"},
      {"shift in single list selects", single, {{'c', 1}, {'S', 3}}, "a b c d* e"},
      {"single drag follows", single, {{'c', 1}, {'d', 3}}, "a b c d* e"},
      {"control toggles on", multiple, {{'c', 1}, {'C', 3}}, "a b* c d* e"},
      {"control toggles off", multiple, {{'c', 1}, {'C', 3}, {'C', 1}}, "a b c d* e"},
      {"command toggles", multiple, {{'c', 1}, {'M', 3}}, "a b* c d* e"},
      {"shift extends", multiple, {{'c', 1}, {'S', 3}}, "a b* c* d* e"},
      {"shift extends upwards", multiple, {{'c', 3}, {'S', 1}}, "a b* c* d* e"},
      {"shift keeps the anchor", multiple, {{'c', 2}, {'S', 4}, {'S', 0}}, "a* b* c* d e"},
      {"shift after toggles", multiple, {{'c', 0}, {'C', 4}, {'S', 2}}, "a b c* d* e*"},
      {"plain click clears", multiple, {{'c', 1}, {'S', 3}, {'c', 4}}, "a b c d e*"},
      {"drag selects range", multiple, {{'c', 1}, {'d', 3}}, "a b* c* d* e"},
      {"drag shrinks", multiple, {{'c', 1}, {'d', 4}, {'d', 2}}, "a b* c* d e"},
      {"toggle drag spreads off",
       multiple,
       {{'c', 0}, {'S', 4}, {'C', 1}, {'d', 3}},
       "a* b c d e*"},
      {"outside clears", multiple, {{'c', 1}, {'C', 2}, {'o', 0}}, "a b c d e"},
  };
  for (const auto& c : cases) {
    ListRows rows;
    rows.selectionType = c.type;
    addRows(rows, {"a", "b", "c", "d", "e"});
    for (const auto& [kind, row] : c.steps) {
      switch (kind) {
        case 'c':
          rows.click(row, 0);
          break;
        case 'C':
          rows.click(row, kListControl);
          break;
        case 'M':
          rows.click(row, kListCommand);
          break;
        case 'S':
          rows.click(row, kListShift);
          break;
        case 'd':
          rows.dragTo(row);
          break;
        case 'o':
          rows.clickOutside();
          break;
      }
    }
    EXPECT_EQ(describe(rows), c.expected) << c.name;
  }
}

TEST(ListRows, ClickReportsWhetherTheSelectionChanged) {
  ListRows rows;
  addRows(rows, {"a", "b"});
  // click and dragTo report whether the selection changed: a repeat click on the selected row, a
  // drag onto it and a drag past the last row change nothing.
  EXPECT_TRUE(rows.click(0, 0));
  EXPECT_FALSE(rows.click(0, 0));
  EXPECT_FALSE(rows.dragTo(0));
  EXPECT_TRUE(rows.dragTo(1));
  EXPECT_FALSE(rows.dragTo(7));
  // clickOutside clears, so a second one finds nothing to clear.
  EXPECT_TRUE(rows.clickOutside());
  EXPECT_FALSE(rows.clickOutside());
}

TEST(ListRows, ArrowKeys) {
  const auto single = ListSelectionType::kSingle;
  const auto multiple = ListSelectionType::kMultiple;
  const struct {
    const char* name;
    ListSelectionType type;
    std::vector<int> selectedBefore;
    int key;
    uint32_t modifiers;
    const char* expected;
    int shown;
  } cases[] = {
      {"down with none selects row 0", single, {}, kListKeyDown, 0, "a* b c", 0},
      {"up with none selects row 0", single, {}, kListKeyUp, 0, "a* b c", 0},
      {"up at row 0 keeps row 0", single, {0}, kListKeyUp, 0, "a* b c", 0},
      {"down at the last row stays", single, {2}, kListKeyDown, 0, "a b c*", 2},
      {"down", single, {0}, kListKeyDown, 0, "a b* c", 1},
      {"up", single, {2}, kListKeyUp, 0, "a b* c", 1},
      {"up with several keeps the first", multiple, {1, 2}, kListKeyUp, 0, "a b* c", 1},
      {"down with several keeps the last", multiple, {0, 1}, kListKeyDown, 0, "a b* c", 1},
      {"shift-down extends", multiple, {0}, kListKeyDown, kListShift, "a* b* c", 1},
      {"shift-up extends", multiple, {1, 2}, kListKeyUp, kListShift, "a* b* c*", 0},
      {"shift in a single list moves", single, {0}, kListKeyDown, kListShift, "a b* c", 1},
      {"other keys do nothing", single, {1}, kListKeyHome, 0, "a b* c", -1},
  };
  // rowToShow is the row the key moved to, -1 when the key does nothing; with several selected, up
  // moves from the first and down from the last, and shift-up from rows 1 and 2 adds row 0 and
  // keeps both.
  for (const auto& c : cases) {
    ListRows rows;
    rows.selectionType = c.type;
    addRows(rows, {"a", "b", "c"});
    for (int r : c.selectedBefore) rows.setSelected(r, true);
    const ListKeyResult result = rows.arrowKey(c.key, c.modifiers);
    EXPECT_EQ(describe(rows), c.expected) << c.name;
    EXPECT_EQ(result.rowToShow, c.shown) << c.name;
  }
  ListRows empty;
  // An empty list has no row to move to, so neither key changes anything.
  for (int key : {kListKeyUp, kListKeyDown}) {
    const ListKeyResult result = empty.arrowKey(key, 0);
    EXPECT_FALSE(result.changed);
    EXPECT_EQ(result.rowToShow, -1);
  }
}

TEST(ListRows, SelectedRowsAndSingleListExclusivity) {
  ListRows rows;
  addRows(rows, {"a", "b", "c"});
  EXPECT_EQ(rows.firstSelected(), -1);
  rows.setSelected(0, true);
  rows.setSelected(2, true);  // a single list keeps one row
  EXPECT_EQ(describe(rows), "a b c*");
  rows.selectionType = ListSelectionType::kMultiple;
  rows.setSelected(0, true);
  EXPECT_EQ(rows.selectedCount(), 2);
  EXPECT_EQ(rows.firstSelected(), 0);
  EXPECT_EQ(rows.lastSelected(), 2);
  // setSelected reports false when nothing changes, for a row already selected or one past the
  // end; selectOnly(-1) clears two rows and so reports true.
  EXPECT_FALSE(rows.setSelected(0, true));
  EXPECT_FALSE(rows.setSelected(3, true));
  EXPECT_TRUE(rows.selectOnly(-1));
  EXPECT_EQ(rows.selectedCount(), 0);
}

TEST(DoubleClickDetector, Rules) {
  const struct {
    const char* name;
    int row;
    uint32_t time, modifiers;
    bool moved, expected;
  } cases[] = {
      {"same row in time", 1, 1300, 0, false, true},
      {"at the limit", 1, 1500, 0, false, true},
      {"too late", 1, 1501, 0, false, false},
      {"second row", 2, 1300, 0, false, false},
      {"other modifiers", 1, 1300, kListShift, false, false},
      {"moved between", 1, 1300, 0, true, false},
      {"no row", -1, 1300, 0, false, false},
  };
  for (const auto& c : cases) {
    DoubleClickDetector d;
    // Each case follows one click on row 1 at time 1000 without modifiers, or a click on no row
    // for the no-row case; the limit of 500 is inclusive, so 1500 counts and 1501 does not.
    d.recordClick(c.row < 0 ? -1 : 1, 1000, 0);
    // A move between the clicks cancels the pair.
    if (c.moved) d.noteMoved();
    EXPECT_EQ(d.isDoubleClick(c.row, c.time, c.modifiers, 500), c.expected) << c.name;
  }
  DoubleClickDetector wrapped;  // the millisecond counter wraps
  wrapped.recordClick(0, 0xFFFFFF00u, 0);
  // Counted modulo 2^32, 0x10 - 0xFFFFFF00 is 0x110, 272 milliseconds, within 500.
  EXPECT_TRUE(wrapped.isDoubleClick(0, 0x10, 0, 500));
}

}  // namespace
}  // namespace quil
