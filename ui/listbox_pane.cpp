/*
 * Drives the Listbox's native window. create subclasses a placed "KQ_Pane" window so that
 * procedure routes paint, size, scroll, wheel, key, focus and end-edit messages to the pane's
 * methods. Rows and settings are read afresh from the object's ListboxState through state_, while
 * the pane keeps only view state: first row, horizontal offset, column widths, fonts, back buffer,
 * and click and drag tracking. Row changes mark the scroll bars stale and request one whole-pane
 * repaint, and WM_PAINT applies that layout before drawing. Input changes the selection through
 * ListRows and is reported through the list* functions, after which closing is checked again
 * before the pane goes on.
 */
#include "listbox_pane.h"

#include <windowsx.h>

#include <algorithm>
#include <cstdlib>

#include "keyboard_path.h"
#include "list_column_widths.h"
#include "list_geometry.h"
#include "listbox_object.h"
#include "top_level_pane.h"

namespace quil {

namespace {

// Posted by the edit field when it loses the focus: destroying a window
// inside its own WM_KILLFOCUS is left to the message after it.
constexpr UINT kEndEditMessage = WM_APP + 0x51;

ListboxPane* listPaneOfWindow(HWND hwnd) { return static_cast<ListboxPane*>(paneOfWindow(hwnd)); }

// Run-time key codes of the keys the list acts on (0 for others).
int listKeyCode(WPARAM vk) {
  // A zero result makes keyPressed ignore the key, so letters and other keys are left to WM_CHAR.
  switch (vk) {
    case VK_HOME:
      return kListKeyHome;
    case VK_END:
      return kListKeyEnd;
    case VK_PRIOR:
      return kListKeyPageUp;
    case VK_NEXT:
      return kListKeyPageDown;
    case VK_UP:
      return kListKeyUp;
    case VK_DOWN:
      return kListKeyDown;
  }
  return 0;
}

// GetKeyState is negative while the key is down as of the message being handled, not as of now.
uint32_t keyModifiers() {
  uint32_t m = 0;
  if (GetKeyState(VK_CONTROL) < 0) m |= kListControl;
  if (GetKeyState(VK_SHIFT) < 0) m |= kListShift;
  return m;
}

}  // namespace

ListboxPane* ListboxPane::create(Object* o) {
  ListboxState* s = listState(o);
  // No pane is made without state, or when the object already has one, so each object has at most
  // one pane.
  if (!s || asControl(o)->pane) return nullptr;
  ListboxPane* pane = new ListboxPane();
  pane->state_ = s;
  if (!placeControlPane(pane, o, "KQ_Pane", WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP)) {
    delete pane;
    return nullptr;
  }
  // Subclasses the window: procedure handles what it needs and hands everything else to
  // baseProcedure_, the class's own procedure.
  pane->baseProcedure_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(pane->hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&procedure)));
  // Builds the fonts and row height, and through refresh the column widths and scroll bars, so the
  // first paint has a complete layout.
  pane->fontsChanged();
  return pane;
}

void ListboxPane::fontsChanged() {
  ListboxState* s = state();
  if (!s) return;
  const uint8_t base = (s->bold ? kCellBold : 0) | (s->italic ? kCellItalic : 0) |
                       (s->underline ? kCellUnderline : 0);
  fonts_.make(s->textFont.c_str(), s->textSize, base);
  // One line of text with room above and below; never less than a check box.
  rowHeight_ = std::max(fonts_.lineHeight + 4, kListCheckBoxSize + 2);
  // An open edit field takes the new plain font at once; its size and position are not changed
  // here.
  if (editField_) SendMessageA(editField_, WM_SETFONT, WPARAM(fonts_.byStyle[0]), TRUE);
  refresh();
}

RECT ListboxPane::headingRect() const {
  RECT r = {0, 0, 0, 0};
  GetClientRect(hwnd, &r);
  const ListboxState* s = state();
  // The heading is one row plus 2 pixels high, cut to the client height. Without a heading its
  // height is 0, so the content starts at the top.
  r.bottom = (s && s->hasHeading) ? std::min<LONG>(r.bottom, rowHeight_ + 2) : 0;
  return r;
}

RECT ListboxPane::contentRect() const {
  RECT r = {0, 0, 0, 0};
  GetClientRect(hwnd, &r);
  r.top = headingRect().bottom;
  // Keeps the rectangle from turning inside out when the pane is shorter than its heading.
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

int ListboxPane::visibleRowCount() const {
  const RECT c = contentRect();
  // Only whole rows count. For example, 100 pixels of content at 17 pixels per row gives 5. The
  // result is at least 1, so paging always moves.
  return std::max<int>(1, (c.bottom - c.top) / rowHeight_);
}

int ListboxPane::rowAt(int y) const {
  const RECT c = contentRect();
  if (y < c.top || y >= c.bottom) return -1;
  // For example, with the content top at 19, y 60 and first row 10, this gives 10 + 41/17 = 12.
  const int row = firstRow_ + (y - c.top) / rowHeight_;
  const ListboxState* s = state();
  return s && row < s->rows.count() ? row : -1;
}

POINT ListboxPane::toClient(int32_t x, int32_t y) const {
  POINT p = {x, y};
  // Mouse positions arrive relative to the top-level pane. Without one, they are taken as already
  // in client coordinates.
  if (TopLevelPane* top = const_cast<ListboxPane*>(this)->topLevel())
    MapWindowPoints(top->hwnd, hwnd, &p, 1);
  return p;
}

void ListboxPane::refresh() {
  ListboxState* s = state();
  if (!s || !hwnd) return;
  const RECT c = contentRect();
  // Widths are computed from the content width, so showing or hiding a vertical bar changes them
  // only at the next refresh.
  widths_ = computeColumnWidths(c.right - c.left, s->rows.columnCount(), s->columnWidthsText);
  updateScrollBars();
  invalidateAll();
}

void ListboxPane::rowsChanged() {
  ListboxState* s = state();
  if (!s || !hwnd) return;
  // Clamped now so that a list that shrank never starts past its end. Only the scroll bars wait
  // for applyPendingLayout.
  firstRow_ = std::clamp(firstRow_, 0, std::max(0, s->rows.count() - visibleRowCount()));
  scrollBarsStale_ = true;
  invalidateAll();
}

void ListboxPane::invalidateAll() {
  // paintPending_ is cleared by WM_PAINT; until then, further calls add nothing.
  if (paintPending_) return;
  paintPending_ = true;
  InvalidateRect(hwnd, nullptr, FALSE);
}

void ListboxPane::applyPendingLayout() {
  if (scrollBarsStale_) updateScrollBars();
}

void ListboxPane::updateScrollBars() {
  ListboxState* s = state();
  if (!s) return;
  scrollBarsStale_ = false;
  const int count = s->rows.count(), page = visibleRowCount();
  firstRow_ = std::clamp(firstRow_, 0, std::max(0, count - page));
  // The range is 0 to count-1 with a page of the visible rows, so the top position is count-page.
  // For example, 50 rows with 5 visible gives positions 0 to 45, the same bound firstRow_ was
  // clamped to.
  SCROLLINFO v = {sizeof v,   SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL,
                  0,          std::max(0, count - 1),
                  UINT(page), firstRow_,
                  0};
  showScrollBar(SB_VERT, s->vScrollBar, &vBarShown_);
  if (s->vScrollBar) SetScrollInfo(hwnd, SB_VERT, &v, TRUE);
  int total = 0;
  for (int w : widths_) total += w;
  const RECT c = contentRect();
  const int visibleWidth = std::max<int>(1, c.right - c.left);
  // For example, columns of 120 and 200 pixels in 250 pixels of content allow scrollX_ from 0 to
  // 70.
  scrollX_ = std::clamp(scrollX_, 0, std::max(0, total - visibleWidth));
  SCROLLINFO h = {sizeof h,
                  SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL,
                  0,
                  std::max(0, total - 1),
                  UINT(visibleWidth),
                  scrollX_,
                  0};
  showScrollBar(SB_HORZ, s->hScrollBar, &hBarShown_);
  if (s->hScrollBar) SetScrollInfo(hwnd, SB_HORZ, &h, TRUE);
}

// Shows or hides a bar only when that changes: showing costs a frame
// recalculation even when the bar is already there.
void ListboxPane::showScrollBar(int bar, bool show, int* shown) {
  // The shown flags start at -1, so the first call always reaches ShowScrollBar.
  if (*shown == int(show)) return;
  ShowScrollBar(hwnd, bar, show);
  *shown = int(show);
}

void ListboxPane::scrollToRow(int row) {
  ListboxState* s = state();
  if (!s) return;
  // For example, End passes the row count, which lands on count minus the page so the last row
  // sits at the bottom.
  const int target = std::clamp(row, 0, std::max(0, s->rows.count() - visibleRowCount()));
  if (target == firstRow_) return;
  // An open edit is committed first, because its field would no longer lie over its cell.
  endEdit();  // the edited cell moves away
  firstRow_ = target;
  updateScrollBars();
  invalidateAll();
}

void ListboxPane::scrollToX(int x) {
  // x is not clamped here; updateScrollBars bounds scrollX_ to the columns' total width.
  if (x == scrollX_) return;
  endEdit();
  scrollX_ = x;
  updateScrollBars();
  invalidateAll();
}

void ListboxPane::showRow(int row) {
  if (row < firstRow_) {
    scrollToRow(row);
  } else if (row >= firstRow_ + visibleRowCount()) {
    // For example, with the first row 10 and 5 rows visible, row 17 scrolls to 13, so rows 13 to
    // 17 show.
    scrollToRow(row - visibleRowCount() + 1);
  }
}

void ListboxPane::redrawRow(int row) {
  // The row just past the last whole one is accepted because it can be partly visible; the
  // rectangle is cut at the content bottom.
  if (!hwnd || row < firstRow_ || row > firstRow_ + visibleRowCount()) return;
  RECT r = contentRect();
  r.top += (row - firstRow_) * rowHeight_;
  r.bottom = std::min<LONG>(r.bottom, r.top + rowHeight_);
  InvalidateRect(hwnd, &r, FALSE);
}

void ListboxPane::paint(HDC dc) {
  ListboxState* s = state();
  RECT client;
  GetClientRect(hwnd, &client);
  if (!s || client.right <= 0 || client.bottom <= 0) return;
  // Drawn off screen and copied in one piece: no flicker while scrolling.
  // The bitmap is kept between paints and remade only when the pane grows.
  HDC mem = backBuffer_.prepare(dc, client.right, client.bottom);
  if (!mem) return;
  SetBkColor(mem, GetSysColor(COLOR_WINDOW));
  // ETO_OPAQUE with no text fills the client rectangle with the background colour.
  ExtTextOutA(mem, 0, 0, ETO_OPAQUE, &client, nullptr, 0, nullptr);
  Object* o = control();
  const bool isEnabled = enabled && o && asControl(o)->enabled;
  if (s->hasHeading)
    drawListHeadings(mem, s->rows, headingRect(), widths_, scrollX_, fonts_, s->headingIndex,
                     s->headingIndex != s->sortedColumn || s->sortAscending);
  const RECT content = contentRect();
  RowLook look;
  look.enabled = isEnabled;
  look.hierarchical = s->rows.hierarchical;
  look.scrollX = scrollX_;
  const int saved = SaveDC(mem);
  // The clip keeps rows, including the partial last one, off the heading. RestoreDC removes it
  // again before the focus ring is drawn.
  IntersectClipRect(mem, content.left, content.top, content.right, content.bottom);
  for (int r = firstRow_, y = content.top; r < s->rows.count() && y < content.bottom;
       ++r, y += rowHeight_) {
    const RECT rowRect = {content.left, y, content.right, y + rowHeight_};
    look.selected = s->rows.row(r).selected;
    drawListRow(mem, s->rows, r, rowRect, widths_, fonts_, look);
  }
  RestoreDC(mem, saved);
  // WM_SETFOCUS and WM_KILLFOCUS invalidate the pane, so the ring follows the focus.
  if (s->useFocusRing && GetFocus() == hwnd) DrawFocusRect(mem, &client);
  BitBlt(dc, 0, 0, client.right, client.bottom, mem, 0, 0, SRCCOPY);
}

HDC ListboxPane::BackBuffer::prepare(HDC like, int width, int height) {
  // The buffer is reused whenever the client fits, so it may be larger than the client; paint
  // copies only the client's size.
  if (dc && width <= this->width && height <= this->height) return dc;
  release();
  dc = CreateCompatibleDC(like);
  // The bitmap is made compatible with the window's DC rather than the new memory DC, whose
  // default bitmap is monochrome.
  bitmap = dc ? CreateCompatibleBitmap(like, width, height) : nullptr;
  if (!bitmap) {
    release();
    return nullptr;
  }
  // The original bitmap is kept so that release can select it back, since a bitmap still selected
  // into a DC cannot be deleted.
  oldBitmap = SelectObject(dc, bitmap);
  this->width = width;
  this->height = height;
  return dc;
}

void ListboxPane::BackBuffer::release() {
  if (dc) {
    if (oldBitmap) SelectObject(dc, oldBitmap);
    DeleteDC(dc);
  }
  if (bitmap) DeleteObject(bitmap);
  dc = nullptr;
  bitmap = nullptr;
  oldBitmap = nullptr;
  width = height = 0;
}

bool ListboxPane::mouseDown(int32_t x, int32_t y, uint32_t modifiers) {
  Object* o = control();
  ListboxState* s = state();
  // False only without an object or state, or while closing. Every other press counts as taken,
  // even on a disabled list.
  if (!o || !s || closing) return false;
  if (!enabled || !asControl(o)->enabled) return true;  // taken without effect
  const POINT p = toClient(x, y);
  endEdit();  // any click in the list ends an edit, committing it
  // Committing an edit raises CellAction, and taking the focus raises the focus event, so closing
  // is checked again after each.
  if (closing) return true;
  // A heading click neither takes the focus nor touches the selection; clicks beyond the last
  // column are ignored.
  if (p.y < headingRect().bottom) {
    const int column = columnAt(widths_, p.x, scrollX_);
    if (column >= 0) listHeadingClicked(o, column);
    return true;
  }
  if (GetFocus() != hwnd) SetFocus(hwnd);
  if (closing) return true;
  const int row = rowAt(p.y);
  if (row < 0) {
    clicks_.reset();
    // clickOutside reports whether the selection changed, and only then is the change raised.
    if (s->rows.clickOutside()) listSelectionChanged(o);
    return true;
  }
  clickRow(row, p.x, p.y, modifiers);
  return true;
}

void ListboxPane::clickRow(int row, int x, int y, uint32_t modifiers) {
  Object* o = control();
  ListboxState* s = state();
  const ListRow& r = s->rows.row(row);
  if (s->rows.hierarchical && r.folder && onDisclosureTriangle(x, r.depth, scrollX_)) {
    clicks_.reset();
    listExpandRow(o, row, !r.expanded);
    return;
  }
  const uint32_t now = GetMessageTime();
  // Measured against the previous click before this one is recorded. Cell clicks are recorded too,
  // so a quick second click on a check box counts.
  const bool doubleClick = clicks_.isDoubleClick(row, now, modifiers, GetDoubleClickTime());
  if (clickCell(row, x, y)) {
    clicks_.recordClick(row, now, modifiers);
    return;
  }
  if (doubleClick) {
    // The second click of a double click leaves the selection as the first one made it.
    clicks_.reset();  // a third click starts over
    listDoubleClicked(o);
    return;
  }
  const bool changed = s->rows.click(row, modifiers);
  clicks_.recordClick(row, now, modifiers);
  showRow(row);
  // lastDragRow_ starts at the pressed row, so dragging within it changes nothing.
  lastDragRow_ = row;
  tracking_ = true;
  // A press on a row that ends up selected may become a drag of the rows.
  rowDrag_ = s->enableDrag && s->rows.isSelected(row) ? RowDrag::kUndecided : RowDrag::kNone;
  pressRow_ = row;
  pressPoint_ = {x, y};
  startTracking(this, hwnd);
  // The change is raised last, after the press state is set up.
  if (changed) listSelectionChanged(o);
}

int ListboxPane::contentStart(int row, int column) const {
  const ListboxState* s = state();
  const ListRow& r = s->rows.row(row);
  return cellContentStart(column, s->rows.hierarchical, r.depth, r.picture != nullptr);
}

// True when a check box or editable cell took the click; false lets clickRow treat it as a row
// click.
bool ListboxPane::clickCell(int row, int x, int) {
  Object* o = control();
  ListboxState* s = state();
  const int column = columnAt(widths_, x, scrollX_);
  if (column < 0) return false;
  const uint8_t type = s->rows.effectiveType(row, column);
  if (type == kCellCheckBox) {
    const int start = columnLeft(widths_, column, scrollX_) + contentStart(row, column);
    // For example, a column starting at 40 with content at 18 takes clicks from x 58 up to 58 plus
    // the box size.
    if (x < start || x >= start + kListCheckBoxSize) return false;
    ListCell& cell = s->rows.cellForWrite(row, column);
    cell.check = toggledCheckState(cell.check);
    redrawRow(row);
    listCellAction(o, row, column);
    return true;
  }
  if (type == kCellEditable) {
    if (s->rows.clearSelection()) listSelectionChanged(o);
    // The handler of the selection change may remove rows or close the window, so both are checked
    // before the edit opens.
    if (closing || !s->rows.validRow(row)) return true;
    beginEdit(row, column);
    return true;
  }
  return false;
}

void ListboxPane::mouseDrag(int32_t x, int32_t y) {
  ListboxState* s = state();
  if (!tracking_ || !s || closing) return;
  const POINT p = toClient(x, y);
  if (rowDrag_ == RowDrag::kDragging) return;  // the rows are being dragged
  // Until the mouse has moved the drag distance on either axis, nothing happens. DragRow is then
  // raised once: if accepted, later moves are ignored until mouseUp; if refused, this same move
  // goes on to drag the selection.
  if (rowDrag_ == RowDrag::kUndecided) {
    // Past the system's drag distance the handler decides: a drag of the
    // rows, or (refused) the press goes on selecting.
    if (std::abs(p.x - pressPoint_.x) < GetSystemMetrics(SM_CXDRAG) &&
        std::abs(p.y - pressPoint_.y) < GetSystemMetrics(SM_CYDRAG))
      return;
    clicks_.noteMoved();
    const bool accepted = listDragRow(control(), pressRow_);
    if (closing || !tracking_) return;
    rowDrag_ = accepted ? RowDrag::kDragging : RowDrag::kNone;
    if (accepted) return;
  }
  const RECT c = contentRect();
  int target;
  // Above the content, the list scrolls up one row and the selection reaches the new first row.
  // Below it, the list scrolls down one row and the selection reaches the last whole visible row
  // or the last row.
  if (p.y < c.top) {
    scrollToRow(firstRow_ - 1);
    target = firstRow_;
  } else if (p.y >= c.bottom) {
    scrollToRow(firstRow_ + 1);
    target = std::min(firstRow_ + visibleRowCount() - 1, s->rows.count() - 1);
  } else {
    target = rowAt(p.y);
    if (target < 0) target = s->rows.count() - 1;  // below the last row
  }
  // target is -1 only when the list is empty.
  if (target < 0 || target == lastDragRow_) return;
  lastDragRow_ = target;
  if (s->rows.dragTo(target)) {
    clicks_.noteMoved();
    invalidateAll();
    listSelectionChanged(control());
  }
}

void ListboxPane::mouseUp(int32_t, int32_t) {
  tracking_ = false;
  // Ends both selection tracking and any row drag, whatever the outcome of the press.
  rowDrag_ = RowDrag::kNone;
}

void ListboxPane::setBounds(const Rect16& r, bool redraw) {
  SubPane::setBounds(r, redraw);
  refresh();
}

void ListboxPane::stateChange(int32_t code) {
  SubPane::stateChange(code);
  // Disabling commits an open edit instead of dropping it.
  if (code == kStateDisable) endEdit();
  if (hwnd) invalidateAll();
}

void ListboxPane::aboutToClose() {
  endEdit();  // keeps the text; raises nothing while closing
  // Fonts and the back buffer are freed here, while the window still exists, rather than with the
  // pane.
  fonts_.destroy();
  backBuffer_.release();
}

void ListboxPane::scrollMessage(int bar, int code) {
  // Stale bars are brought up to date first, so GetScrollInfo reads the current range after rows
  // changed.
  applyPendingLayout();
  SCROLLINFO info = {};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  GetScrollInfo(hwnd, bar, &info);
  // A line is one row vertically and 16 pixels horizontally; a page is the bar's page size.
  const int line = bar == SB_VERT ? 1 : 16, page = std::max<int>(int(info.nPage), 1);
  int pos = info.nPos;
  switch (code) {
    case SB_LINEUP:
      pos -= line;
      break;
    case SB_LINEDOWN:
      pos += line;
      break;
    case SB_PAGEUP:
      pos -= page;
      break;
    case SB_PAGEDOWN:
      pos += page;
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      // nTrackPos holds the full position, where the message's own word is only 16 bits.
      pos = info.nTrackPos;
      break;
    case SB_TOP:
      pos = 0;
      break;
    case SB_BOTTOM:
      pos = info.nMax;
      break;
    default:
      return;
  }
  if (bar == SB_VERT) {
    scrollToRow(pos);
  } else {
    // nMax - page + 1 equals total width minus visible width. For example, 320 and 250 give a
    // largest offset of 70.
    scrollToX(std::clamp(pos, 0, std::max(0, info.nMax - page + 1)));
  }
}

bool ListboxPane::keyDown(char key) {
  Object* o = control();
  return o && !closing && listKeyDown(o, key);
}

void ListboxPane::keyPressed(WPARAM vk) {
  Object* o = control();
  ListboxState* s = state();
  const int code = listKeyCode(vk);
  if (!o || !s || !code) return;
  const uint32_t modifiers = keyModifiers();
  // The handler sees the key first. If it takes the key or closes the window, the list does
  // nothing more.
  if (listKeyDown(o, char(code)) || closing) return;
  if (modifiers & kListControl) return;  // commands are the menus' keys
  switch (code) {
    // Home, End, Page Up and Page Down only scroll; the selection stays as it was.
    case kListKeyHome:
      scrollToRow(0);
      return;
    case kListKeyEnd:
      scrollToRow(s->rows.count());
      return;
    case kListKeyPageUp:
      scrollToRow(firstRow_ - visibleRowCount());
      return;
    case kListKeyPageDown:
      scrollToRow(firstRow_ + visibleRowCount());
      return;
  }
  // Up and Down go to the rows, which report whether the selection changed and which row to bring
  // into view.
  const ListKeyResult result = s->rows.arrowKey(code, modifiers);
  if (result.rowToShow >= 0) showRow(result.rowToShow);
  if (result.changed) {
    invalidateAll();
    listSelectionChanged(o);
  }
}

void ListboxPane::beginEdit(int row, int column) {
  ListboxState* s = state();
  // Cells outside the rows or the computed widths are refused. Any open edit is committed first,
  // and the row is scrolled into view before its top is computed.
  if (!s || !s->rows.validCell(row, column) || column >= int(widths_.size())) return;
  endEdit();
  showRow(row);
  const RECT c = contentRect();
  const int top = c.top + (row - firstRow_) * rowHeight_;
  // The field starts 2 pixels before the content, so its border sits around the text, and ends 1
  // pixel before the next column. Its width is at least 8.
  const int left = columnLeft(widths_, column, scrollX_) + contentStart(row, column) - 2;
  const int right = columnLeft(widths_, column + 1, scrollX_) - 1;
  // One line high, centred in the row.
  const int height = fonts_.lineHeight + 4;
  const int y = top + (rowHeight_ - height) / 2;
  editField_ = CreateWindowExA(0, "EDIT", s->rows.cell(row, column).text.c_str(),
                               WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, left, y,
                               std::max(right - left, 8), height, hwnd, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
  if (!editField_) return;
  editRow_ = row;
  editColumn_ = column;
  SendMessageA(editField_, WM_SETFONT, WPARAM(fonts_.byStyle[0]), FALSE);
  // The property lets editProcedure find the pane; closeEdit removes it before destroying the
  // field.
  SetPropA(editField_, "KQListPane", this);
  editBase_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(editField_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&editProcedure)));
  SetFocus(editField_);
  SendMessageA(editField_, EM_SETSEL, 0, -1);
}

void ListboxPane::endEdit() { closeEdit(true); }

void ListboxPane::cancelEdit() { closeEdit(false); }

void ListboxPane::closeEdit(bool commit) {
  if (!editField_) return;
  HWND field = editField_;
  // Clearing the field first keeps WM_KILLFOCUS, focus changes and handlers from closing the same
  // edit twice.
  editField_ = nullptr;  // from here on a nested end finds nothing to do
  const int row = editRow_, column = editColumn_;
  editRow_ = editColumn_ = -1;
  const int length = GetWindowTextLengthA(field);
  // The buffer holds the terminator, then is cut back to the text.
  std::string text(size_t(length) + 1, '\0');
  GetWindowTextA(field, text.data(), length + 1);
  text.resize(size_t(length));
  // Read before DestroyWindow, which moves the focus elsewhere.
  const bool hadFocus = GetFocus() == field;
  RemovePropA(field, "KQListPane");
  // The original procedure is restored before destruction, so the field's last messages bypass
  // editProcedure.
  SetWindowLongPtrA(field, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(editBase_));
  DestroyWindow(field);
  ListboxState* s = state();
  // The cell may have gone while the edit was open.
  if (!s || !s->rows.validCell(row, column)) return;
  if (commit) s->rows.cellForWrite(row, column).text = text;
  redrawRow(row);
  if (closing) return;  // the window is going: the text is kept, no event
  if (hadFocus) SetFocus(hwnd);
  if (!commit) return;  // a cancelled edit changed nothing
  if (Object* o = control()) listCellAction(o, row, column);
}

void ListboxPane::rowsRemoving(int first, int end) {
  // end is exclusive: the edit is committed before any row from first to end-1 is removed.
  if (editField_ && editRow_ >= first && editRow_ < end) endEdit();
}

LRESULT CALLBACK ListboxPane::editProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* pane = static_cast<ListboxPane*>(GetPropA(hwnd, "KQListPane"));
  if (!pane) return DefWindowProcA(hwnd, message, wParam, lParam);
  const WNDPROC base = pane->editBase_;
  switch (message) {
    case WM_GETDLGCODE:
      // Asking for all keys brings Return, Tab and Escape here as WM_KEYDOWN instead of dialog
      // navigation.
      return DLGC_WANTALLKEYS | CallWindowProcA(base, hwnd, message, wParam, lParam);
    case WM_KEYDOWN:
      if (wParam == VK_RETURN || wParam == VK_TAB) {
        PaneHold hold(pane);
        pane->endEdit();
        return 0;
      }
      if (wParam == VK_ESCAPE) {  // gives up the edit: the cell keeps its text
        PaneHold hold(pane);
        pane->cancelEdit();
        return 0;
      }
      break;
    case WM_CHAR:
      // 27 is Escape.
      if (wParam == '\r' || wParam == '\t' || wParam == 27) return 0;  // no beep for these
      break;
    case WM_KILLFOCUS:
      PostMessageA(pane->hwnd, kEndEditMessage, 0, 0);
      break;
  }
  return CallWindowProcA(base, hwnd, message, wParam, lParam);
}

LRESULT CALLBACK ListboxPane::procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  ListboxPane* pane = listPaneOfWindow(hwnd);
  if (!pane) return DefWindowProcA(hwnd, message, wParam, lParam);
  const WNDPROC base = pane->baseProcedure_;
  // Once closing, every message goes straight to the base procedure.
  if (pane->closing) return CallWindowProcA(base, hwnd, message, wParam, lParam);
  PaneHold hold(pane);
  switch (message) {
    case WM_PAINT: {
      pane->applyPendingLayout();
      // Cleared before painting, so an invalidation raised during the paint requests a new one.
      pane->paintPending_ = false;
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      pane->paint(dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      // Reports the background as erased: paint covers every pixel from the back buffer.
      return 1;
    case WM_SIZE:
      pane->refresh();
      return 0;
    case WM_VSCROLL:
    case WM_HSCROLL:
      // lParam is zero for the window's own scroll bars, as opposed to a scroll bar control.
      if (lParam == 0) {
        pane->scrollMessage(message == WM_VSCROLL ? SB_VERT : SB_HORZ, LOWORD(wParam));
        return 0;
      }
      break;
    case WM_MOUSEWHEEL: {
      // For example, a delta of -240 gives -2 notches and scrolls down 6 rows.
      const int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
      pane->scrollToRow(pane->firstRow_ - 3 * notches);
      return 0;
    }
    case WM_GETDLGCODE:
      // Asks only for arrows and characters, so Tab and Return keep their dialog meaning.
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN:
      pane->keyPressed(wParam);
      return 0;
    case WM_CHAR:
      if (keyAlreadyOffered(char(wParam))) return 0;
      if (Object* o = pane->control()) listKeyDown(o, char(wParam));
      return 0;
    case WM_SETFOCUS:
      pane->invalidateAll();
      // wParam is the window that had the focus. A return from the pane's own edit field raises no
      // gain.
      if (HWND(wParam) != pane->editField_ || !wParam)
        if (Object* o = pane->control()) listFocusChanged(o, true);
      return 0;
    case WM_KILLFOCUS:
      pane->invalidateAll();
      // Handing the focus to the pane's own edit field raises no loss.
      if (!pane->editField_ || HWND(wParam) != pane->editField_)
        if (Object* o = pane->control()) listFocusChanged(o, false);
      return 0;
    case kEndEditMessage:
      // The edit field lost the focus; ended unless it went back to it.
      if (pane->editField_ && GetFocus() != pane->editField_) pane->endEdit();
      return 0;
  }
  return CallWindowProcA(base, hwnd, message, wParam, lParam);
}

}  // namespace quil
