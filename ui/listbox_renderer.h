// Draws a list's rows and headings in the platform's list look: selected
// rows in the highlight colours, check-box cells as native check boxes,
// folders with a disclosure triangle, headings as raised buttons. Drawing
// is in the list's client coordinates; hit testing uses the same geometry
// (list_geometry.h).
#pragma once
#include <windows.h>

#include <vector>

#include "list_rows.h"

namespace quil {

// The fonts of the eight style combinations (bold, italic, underline bits).
struct ListFonts {
  HFONT byStyle[8] = {};
  int lineHeight = 16;
  void make(const char* face, int pointSize, uint8_t baseStyle);
  void destroy();
  ~ListFonts() { destroy(); }
};

struct RowLook {
  bool selected = false;
  bool enabled = true;
  bool hierarchical = false;
  int scrollX = 0;
};

void drawListRow(HDC dc, const ListRows& rows, int index, const RECT& rowRect,
                 const std::vector<int>& widths, const ListFonts& fonts, const RowLook& look);

// The heading bar across `bar`; `sortColumn` (or -1) shows a sort mark for
// the given direction.
void drawListHeadings(HDC dc, const ListRows& rows, const RECT& bar, const std::vector<int>& widths,
                      int scrollX, const ListFonts& fonts, int sortColumn, bool ascending);

}  // namespace quil
