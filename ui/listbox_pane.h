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

  // After rows, columns or fonts changed: widths, scroll ranges, redraw.
  void refresh();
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
  // closes the field and raises CellAction; nothing when no edit is open.
  void beginEdit(int row, int column);
  void endEdit();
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
  void paint(HDC dc);
  void scrollMessage(int bar, int code);
  void keyPressed(WPARAM key);
  bool keyDown(char key) override;
  void clickRow(int row, int x, int y, uint32_t modifiers);
  bool clickCell(int row, int x, int y);
  POINT toClient(int32_t x, int32_t y) const;
  static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK editProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  // The object's state: the object outlives its pane (the sink holds it).
  ListboxState* state_ = nullptr;
  WNDPROC baseProcedure_ = nullptr;
  WNDPROC editBase_ = nullptr;
  ListFonts fonts_;
  std::vector<int> widths_;
  int firstRow_ = 0;
  int scrollX_ = 0;
  int rowHeight_ = 18;
  bool tracking_ = false;
  HWND editField_ = nullptr;
  HFONT editFont_ = nullptr;
  int editRow_ = -1, editColumn_ = -1;
  DoubleClickDetector clicks_;
  int lastDragRow_ = -1;
};

}  // namespace quil
