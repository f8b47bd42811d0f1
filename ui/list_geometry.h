// Where things sit inside a list row: the shared arithmetic of the row
// renderer and the pane's hit testing, so that a click lands on exactly
// what was drawn.
#pragma once
#include <vector>

namespace quil {

constexpr int kListTextInset = 4;         // column 0's text in a flat list
constexpr int kListDisclosureWidth = 20;  // room for the folder triangle
constexpr int kListIndentPerLevel = 12;
constexpr int kListPictureWidth = 20;
constexpr int kListCheckBoxSize = 16;

// Where a cell's content starts, relative to the cell's left edge. Column 0
// of a hierarchical list leaves room for the disclosure triangle and the
// indentation; a row picture sits before column 0's content.
int cellContentStart(int column, bool hierarchical, int depth, bool hasPicture);

// The left edge of `column` in row coordinates, after horizontal scrolling.
int columnLeft(const std::vector<int>& widths, int column, int scrollX);

// The column under `x` (row coordinates), or -1 past the last column.
int columnAt(const std::vector<int>& widths, int x, int scrollX);

// Whether `x` (row coordinates) falls on the disclosure triangle of a
// folder at `depth` (the indentation box before column 0's content).
bool onDisclosureTriangle(int x, int depth, int scrollX);

}  // namespace quil
