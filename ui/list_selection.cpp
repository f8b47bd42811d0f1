// The selection rules of ListRows: clicks, drags and arrow keys.
#include <algorithm>

#include "list_rows.h"

namespace quil {

uint8_t toggledCheckState(uint8_t state) { return state == kChecked ? kUnchecked : kChecked; }

bool ListRows::setSelected(int index, bool selected) {
  if (!validRow(index)) return false;
  if (selected && selectionType == ListSelectionType::kSingle) return selectOnly(index);
  if (rows_[index].selected == selected) return false;
  rows_[index].selected = selected;
  return true;
}

bool ListRows::selectOnly(int index) {
  bool changed = false;
  for (int i = 0; i < count(); ++i) {
    const bool want = i == index;
    if (rows_[i].selected != want) {
      rows_[i].selected = want;
      changed = true;
    }
  }
  return changed;
}

int ListRows::firstSelected() const {
  for (int i = 0; i < count(); ++i)
    if (rows_[i].selected) return i;
  return -1;
}

int ListRows::lastSelected() const {
  for (int i = count() - 1; i >= 0; --i)
    if (rows_[i].selected) return i;
  return -1;
}

int ListRows::selectedCount() const {
  return int(
      std::count_if(rows_.begin(), rows_.end(), [](const ListRow& r) { return r.selected; }));
}

// Gives rows from..to (either order) `selected`; with `othersOff` every
// other row is deselected.
bool ListRows::setRange(int from, int to, bool selected, bool othersOff) {
  const int lo = std::min(from, to), hi = std::max(from, to);
  bool changed = false;
  for (int i = 0; i < count(); ++i) {
    const bool inside = i >= lo && i <= hi;
    if (!inside && !othersOff) continue;
    const bool want = inside ? selected : false;
    if (rows_[i].selected != want) {
      rows_[i].selected = want;
      changed = true;
    }
  }
  return changed;
}

bool ListRows::click(int index, uint32_t modifiers) {
  if (!validRow(index)) return clickOutside();
  const bool multiple = selectionType == ListSelectionType::kMultiple;
  if (multiple && (modifiers & (kListControl | kListCommand))) {
    rows_[index].selected = !rows_[index].selected;
    anchor_ = index;
    anchorState_ = rows_[index].selected;
    toggleDrag_ = true;
    return true;
  }
  toggleDrag_ = false;
  anchorState_ = true;
  if (multiple && (modifiers & kListShift)) {
    // The range starts at the anchor, or at the one selected row when the
    // selection was made some other way; the anchor stays for the next
    // shift-click, as lists on this platform behave.
    int from = anchor_;
    if (from < 0 && selectedCount() == 1) from = firstSelected();
    if (from >= 0) {
      anchor_ = from;
      return setRange(from, index, true, true);
    }
  }
  anchor_ = index;
  return selectOnly(index);
}

bool ListRows::clickOutside() {
  anchor_ = -1;
  toggleDrag_ = false;
  return clearSelection();
}

bool ListRows::dragTo(int index) {
  if (!validRow(index)) return false;
  if (selectionType == ListSelectionType::kSingle || !validRow(anchor_)) return selectOnly(index);
  // A toggling drag spreads the anchor's new state and leaves other rows
  // alone; a plain drag makes the range the whole selection.
  return setRange(anchor_, index, anchorState_, !toggleDrag_);
}

ListKeyResult ListRows::arrowKey(int key, uint32_t modifiers) {
  ListKeyResult result;
  if ((key != kListKeyUp && key != kListKeyDown) || count() == 0) return result;
  const bool up = key == kListKeyUp;
  const int first = firstSelected(), last = lastSelected();
  int target;
  if (first < 0) {
    target = 0;
  } else if ((modifiers & kListShift) && selectionType == ListSelectionType::kMultiple) {
    target = up ? std::max(first - 1, 0) : std::min(last + 1, count() - 1);
    result.changed = setSelected(target, true);
    result.rowToShow = target;
    return result;
  } else if (first != last) {
    target = up ? first : last;
  } else {
    target = up ? std::max(first - 1, 0) : std::min(first + 1, count() - 1);
  }
  result.changed = selectOnly(target);
  anchor_ = target;
  result.rowToShow = target;
  return result;
}

bool DoubleClickDetector::isDoubleClick(int row, uint32_t timeMs, uint32_t modifiers,
                                        uint32_t doubleClickMs) const {
  return row >= 0 && row == row_ && modifiers == modifiers_ && !moved_ &&
         timeMs - time_ <= doubleClickMs;
}

void DoubleClickDetector::recordClick(int row, uint32_t timeMs, uint32_t modifiers) {
  row_ = row;
  time_ = timeMs;
  modifiers_ = modifiers;
  moved_ = false;
}

}  // namespace quil
