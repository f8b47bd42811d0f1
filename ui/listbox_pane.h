// The Listbox's custom-drawn pane (a "KQ_Pane" window with the platform's
// own border and scroll bars): lays the rows out from the first visible
// row, draws them through the row renderer into an off-screen bitmap,
// turns clicks, drags, arrow keys and the wheel into selection changes and
// scrolling, and hosts the in-place edit of an editable cell.
#pragma once
#include <windows.h>

#include <vector>

#include "control_panes.h"
#include "list_rows.h"
#include "listbox_renderer.h"

namespace quil {

struct ListboxState;

class ListboxPane : public ControlPane {
 public:
  // Makes the native window for the list object `o`; null when it cannot.
  static ListboxPane* create(Object* o);

  bool mouseDown(int32_t x, int32_t y, uint32_t modifiers) override;
  void mouseDrag(int32_t x, int32_t y) override;
  void mouseUp(int32_t x, int32_t y) override;
  void setBounds(const Rect16& r, bool redraw) override;
  void stateChange(int32_t code) override;
  void aboutToClose() override;

  // After columns, fonts or settings changed: widths, scroll ranges, redraw.
  void refresh();
  // After rows were added, inserted or removed: the scroll range and the
  // redraw wait for the next paint, so that filling a list row by row costs
  // one layout and one paint, not one per row.
  void rowsChanged();
  // The whole pane redrawn at the next paint (one request until then).
  void invalidateAll();
  void fontsChanged();
  void redrawRow(int row);
  // Scrolls so that `row` is fully visible.
  void showRow(int row);
  int firstVisibleRow() const { return firstRow_; }
  void scrollToRow(int row);
  int scrollX() const { return scrollX_; }
  void scrollToX(int x);
  int rowHeight() const { return rowHeight_; }
  int visibleRowCount() const;
  const std::vector<int>& columnWidths() const { return widths_; }

  // In-place editing of (row, column). endEdit writes the text back,
  // closes the field and raises CellAction; cancelEdit (Escape) closes it
  // and leaves the cell's text as it was. Nothing when no edit is open.
  void beginEdit(int row, int column);
  void endEdit();
  void cancelEdit();
  bool editing() const { return editField_ != nullptr; }
  int editRow() const { return editRow_; }
  // Called before rows go: ends the edit when its row is among them.
  void rowsRemoving(int first, int end);

 private:
  ListboxState* state() const { return state_; }
  RECT contentRect() const;  // client coordinates, below the heading
  RECT headingRect() const;
  int rowAt(int y) const;  // client y; -1 when none
  void updateScrollBars();
  // Brings the scroll bars up to date when rows changed since the last time.
  void applyPendingLayout();
  void showScrollBar(int bar, bool show, int* shown);
  void paint(HDC dc);
  void scrollMessage(int bar, int code);
  void keyPressed(WPARAM key);
  bool keyDown(char key) override;
  void clickRow(int row, int x, int y, uint32_t modifiers);
  bool clickCell(int row, int x, int y);
  // Where (row, column)'s content starts from the cell's left edge.
  int contentStart(int row, int column) const;
  void closeEdit(bool commit);
  POINT toClient(int32_t x, int32_t y) const;
  static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK editProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  // The object's state: the object outlives its pane (the sink holds it).
  ListboxState* state_ = nullptr;
  WNDPROC baseProcedure_ = nullptr;
  WNDPROC editBase_ = nullptr;
  ListFonts fonts_;
  // The off-screen bitmap rows are drawn into, kept from paint to paint.
  struct BackBuffer {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ oldBitmap = nullptr;
    int width = 0, height = 0;
    HDC prepare(HDC like, int width, int height);  // null when it cannot be made
    void release();
    ~BackBuffer() { release(); }
  } backBuffer_;
  int vBarShown_ = -1, hBarShown_ = -1;  // -1: not set yet
  std::vector<int> widths_;
  int firstRow_ = 0;
  int scrollX_ = 0;
  int rowHeight_ = 18;
  bool tracking_ = false;
  bool scrollBarsStale_ = false;
  bool paintPending_ = false;  // the whole pane is invalid already
  HWND editField_ = nullptr;
  HFONT editFont_ = nullptr;
  int editRow_ = -1, editColumn_ = -1;
  DoubleClickDetector clicks_;
  int lastDragRow_ = -1;
  // A press on a selected row of a list with EnableDrag: undecided until
  // the mouse moves past the drag distance, then dragging (DragRow
  // accepted) or an ordinary press (refused).
  enum class RowDrag { kNone, kUndecided, kDragging };
  RowDrag rowDrag_ = RowDrag::kNone;
  int pressRow_ = -1;
  POINT pressPoint_ = {0, 0};
};

}  // namespace quil
