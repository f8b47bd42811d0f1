/*
 * Draws list rows and the heading bar with GDI, taking fonts from ListFonts, which holds one font
 * for each combination of the three style bits. drawListRow paints the row background, then walks
 * the columns left to right. In each visible cell it places the picture, the disclosure triangle,
 * the check box and then the text, and each one moves contentLeft further right. drawListHeadings
 * draws each visible column as a raised button with its heading, plus a triangle on the sorted
 * column. Both functions put back the DC's text alignment and selected font before returning.
 */
#include "listbox_renderer.h"

#include <algorithm>
#include <string>

#include "graphics/picture_object.h"
#include "list_geometry.h"
#include "runtime/core/entry_points.h"

namespace quil {

// Rebuilds all eight fonts from the stock GUI font, using face and pointSize instead of the stock
// values when they are given.
void ListFonts::make(const char* face, int pointSize, uint8_t baseStyle) {
  // Releases the previous handles first, so calling make again does not leak them.
  destroy();
  LOGFONTA base = {};
  GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof base, &base);
  // A null or empty face, or "System", keeps the stock face; lstrcpynA truncates a longer name to
  // LF_FACESIZE including its terminator.
  if (face && *face && _stricmp(face, "System") != 0) lstrcpynA(base.lfFaceName, face, LF_FACESIZE);
  // Converts points to pixels at 96 per inch, negated so the height is that of the characters
  // rather than the cell: 9 pt gives -MulDiv(9, 96, 72) = -12.
  if (pointSize > 0) base.lfHeight = -MulDiv(pointSize, 96, 72);
  for (int s = 0; s < 8; ++s) {
    LOGFONTA f = base;
    // The slot index supplies the style bits and baseStyle's bits are added to every slot, so a
    // bold base makes even byStyle[0] bold.
    const int style = s | baseStyle;
    f.lfWeight = (style & kCellBold) ? FW_BOLD : FW_NORMAL;
    f.lfItalic = (style & kCellItalic) != 0;
    f.lfUnderline = (style & kCellUnderline) != 0;
    byStyle[s] = CreateFontIndirectA(&f);
  }
  // The line height is measured from the plain-style font on the screen DC.
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, byStyle[0]);
  TEXTMETRICA tm = {};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  // If GetTextMetricsA fails, tm stays zeroed and the height falls back to 1 rather than 0.
  lineHeight = std::max<int>(tm.tmHeight, 1);
}

// Deletes each handle that is set and nulls it, so calling destroy again (from make and then the
// destructor) does nothing more.
void ListFonts::destroy() {
  for (HFONT& f : byStyle) {
    if (f) DeleteObject(f);
    f = nullptr;
  }
}

namespace {

// ExtTextOutA with ETO_OPAQUE and no text paints the rectangle in the background colour without
// needing a brush; the DC's background colour is left changed.
void fill(HDC dc, const RECT& r, COLORREF colour) {
  SetBkColor(dc, colour);
  ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
}

// The pen matches the brush so the outline takes the same colour; both are deselected before
// deletion, because an object still selected into a DC must not be deleted.
void fillTriangle(HDC dc, const POINT (&p)[3], COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ oldBrush = SelectObject(dc, brush), oldPen = SelectObject(dc, pen);
  Polygon(dc, p, 3);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(brush);
  DeleteObject(pen);
}

// A small triangle pointing right (collapsed) or down (expanded), centred
// in `box`.
void drawDisclosure(HDC dc, const RECT& box, bool expanded, COLORREF colour) {
  // The triangle is 8 px across and 4 px deep around the box centre: with centre (10,10), expanded
  // gives (6,8), (14,8), (10,12).
  const int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
  if (expanded) {
    fillTriangle(dc, {{cx - 4, cy - 2}, {cx + 4, cy - 2}, {cx, cy + 2}}, colour);
  } else {
    fillTriangle(dc, {{cx - 2, cy - 4}, {cx - 2, cy + 4}, {cx + 2, cy}}, colour);
  }
}

// Ascending points up; descending reuses the down-pointing disclosure triangle.
void drawSortMark(HDC dc, const RECT& box, bool ascending, COLORREF colour) {
  const int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
  if (ascending) {
    fillTriangle(dc, {{cx - 4, cy + 2}, {cx + 4, cy + 2}, {cx, cy - 2}}, colour);
  } else {
    drawDisclosure(dc, box, true, colour);
  }
}

// The row's picture in the box before column 0's text: at its own size when
// it fits, else scaled down keeping its proportions; centred either way.
void drawRowPicture(HDC dc, void* picture, int left, const RECT& row) {
  Object* o = static_cast<Object*>(picture);
  const Image* image = asPicture(o)->image;
  // A picture with no image or a zero-sized one draws nothing.
  if (!image || image->width() <= 0 || image->height() <= 0) return;
  // The box is the picture column less 2 px on each side, and the row height less 2 px.
  const int boxWidth = kListPictureWidth - 4, boxHeight = row.bottom - row.top - 2;
  int w = image->width(), h = image->height();
  if (w > boxWidth || h > boxHeight) {
    // One scale for both axes keeps the proportions: a 64x32 image in a 28x14 box gets scale
    // min(0.4375, 0.4375) and is drawn at 28x14.
    const double scale = std::min(double(boxWidth) / w, double(boxHeight) / h);
    // Each side is kept at least 1 px even after heavy scaling.
    w = std::max(1, int(w * scale));
    h = std::max(1, int(h * scale));
  }
  // Centres horizontally within the box, which starts 2 px after left, and vertically within the
  // whole row.
  const int x = left + 2 + (boxWidth - w) / 2, y = row.top + (row.bottom - row.top - h) / 2;
  const RECT target = {x, y, x + w, y + h};
  drawPicturePrimitive(dc, o, &target, 0);
}

void drawCheckBox(HDC dc, int left, const RECT& row, uint8_t state) {
  // A fixed 13 px box, centred vertically and drawn 1 px in from left.
  const int size = 13, top = row.top + (row.bottom - row.top - size) / 2;
  RECT box = {left + 1, top, left + 1 + size, top + size};
  UINT flags = DFCS_BUTTONCHECK | DFCS_FLAT;
  if (state == kChecked) flags |= DFCS_CHECKED;
  // Indeterminate replaces the flags entirely with the three-state checked look; any state other
  // than these two draws unchecked.
  if (state == kIndeterminate) flags = DFCS_BUTTON3STATE | DFCS_CHECKED | DFCS_FLAT;
  DrawFrameControl(dc, &box, DFC_BUTTON, flags);
}

// Unknown alignment values fall back to left.
UINT alignmentFlags(uint8_t alignment) {
  switch (alignment) {
    case kAlignCenter:
      return DT_CENTER;
    case kAlignRight:
      return DT_RIGHT;
    default:
      return DT_LEFT;
  }
}

}  // namespace

void drawListRow(HDC dc, const ListRows& rows, int index, const RECT& rowRect,
                 const std::vector<int>& widths, const ListFonts& fonts, const RowLook& look) {
  const ListRow& row = rows.row(index);
  // A disabled row is never drawn as selected; it keeps the window colour and uses grey ink.
  const bool highlight = look.enabled && look.selected;
  fill(dc, rowRect, GetSysColor(highlight ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  const COLORREF ink = !look.enabled
                           ? RGB(0x88, 0x88, 0x88)
                           : GetSysColor(highlight ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
  SetTextColor(dc, ink);
  // Transparent mode keeps text from painting its own background over the row fill.
  SetBkMode(dc, TRANSPARENT);
  // DrawTextA positions text itself, so the alignment is reset to top-left here and put back at
  // the end.
  const UINT oldAlign = SetTextAlign(dc, TA_LEFT | TA_TOP);
  for (int c = 0; c < int(widths.size()); ++c) {
    // columnLeft places the column from the widths and the horizontal scroll.
    const int left = rowRect.left + columnLeft(widths, c, look.scrollX);
    const RECT cellRect = {left, rowRect.top, left + widths[c], rowRect.bottom};
    // Cells wholly outside the row rectangle are skipped.
    if (cellRect.right <= rowRect.left || cellRect.left >= rowRect.right) continue;
    // Column 0's start depends on depth when the list is hierarchical.
    int contentLeft = left + cellContentStart(c, look.hierarchical, row.depth, false);
    if (c == 0 && row.picture) {
      drawRowPicture(dc, row.picture, contentLeft, rowRect);
      contentLeft += kListPictureWidth;
    }
    // The triangle's box is the disclosure column shifted right by the row's depth in indent
    // steps, inset 4 px on each side.
    if (c == 0 && look.hierarchical && row.folder) {
      const int boxRight = left + kListDisclosureWidth + kListIndentPerLevel * row.depth;
      const RECT box = {boxRight - kListDisclosureWidth + 4, rowRect.top, boxRight - 4,
                        rowRect.bottom};
      drawDisclosure(dc, box, row.expanded, ink);
    }
    const ListCell& cell = rows.cell(index, c);
    // The check box is decided by the cell's effective type, and the text after it moves right by
    // the box size plus 2 px.
    if (rows.effectiveType(index, c) == kCellCheckBox) {
      drawCheckBox(dc, contentLeft, rowRect, cell.check);
      contentLeft += kListCheckBoxSize + 2;
    }
    // An empty cell still shows its picture, triangle and check box.
    if (cell.text.empty()) continue;
    // The text stops kListTextInset short of the cell's right edge.
    RECT textRect = {contentLeft, rowRect.top, cellRect.right - kListTextInset, rowRect.bottom};
    const uint8_t alignment = rows.effectiveAlignment(index, c);
    const int offset = rows.effectiveAlignmentOffset(index, c);
    OffsetRect(&textRect, offset, 0);
    // Only the low three style bits pick the font, matching the eight slots.
    HGDIOBJ oldFont = SelectObject(dc, fonts.byStyle[cell.style & 7]);
    // DrawText clips to its rectangle; only an offset can move that
    // rectangle out of the cell, and only then is the cell clipped too.
    const int saved = offset != 0 ? SaveDC(dc) : 0;
    // SaveDC returns 0 on failure, and then the extra clipping is skipped.
    if (saved) IntersectClipRect(dc, cellRect.left, cellRect.top, cellRect.right, cellRect.bottom);
    // Single line, vertically centred, with & shown literally and overflow cut with an ellipsis.
    DrawTextA(
        dc, cell.text.data(), int(cell.text.size()), &textRect,
        alignmentFlags(alignment) | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    // Restoring the saved state removes the clip added for this cell.
    if (saved) RestoreDC(dc, saved);
    SelectObject(dc, oldFont);
  }
  SetTextAlign(dc, oldAlign);
}

void drawListHeadings(HDC dc, const ListRows& rows, const RECT& bar, const std::vector<int>& widths,
                      int scrollX, const ListFonts& fonts, int sortColumn, bool ascending) {
  fill(dc, bar, GetSysColor(COLOR_BTNFACE));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  const UINT oldAlign = SetTextAlign(dc, TA_LEFT | TA_TOP);
  // All headings use the plain-style font.
  HGDIOBJ oldFont = SelectObject(dc, fonts.byStyle[0]);
  for (int c = 0; c < int(widths.size()); ++c) {
    const int left = bar.left + columnLeft(widths, c, scrollX);
    RECT button = {left, bar.top, left + widths[c], bar.bottom};
    // Zero-width columns are skipped as well as columns scrolled out of the bar.
    if (button.right <= bar.left || button.left >= bar.right || widths[c] <= 0) continue;
    DrawEdge(dc, &button, EDGE_RAISED, BF_RECT | BF_SOFT);
    RECT textRect = {button.left + kListTextInset, button.top, button.right - kListTextInset,
                     button.bottom};
    if (c == sortColumn) {
      // The sorted column shows a small mark at its right end: pointing up
      // for ascending order, down for descending.
      textRect.right -= 12;
      const RECT mark = {button.right - 16, button.top, button.right - 4, button.bottom};
      drawSortMark(dc, mark, ascending, GetSysColor(COLOR_BTNTEXT));
    }
    const std::string text = rows.heading(c);
    DrawTextA(dc, text.data(), int(text.size()), &textRect,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  }
  SelectObject(dc, oldFont);
  SetTextAlign(dc, oldAlign);
}

}  // namespace quil
