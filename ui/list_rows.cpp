/*
 * Keeps the rows in one flat vector in display order; a folder's descendants are the deeper rows
 * that follow it. The selection anchor and the expanding folder are indexes into that vector, so
 * insertAt, eraseRange and sortByColumn move them along with their rows. Row pictures go to the
 * release callback when their rows are erased or a picture is replaced.
 */
#include "list_rows.h"

#include <algorithm>

#include "runtime/base/case_fold.h"

namespace quil {

ListRows::~ListRows() { clear(); }

void ListRows::setColumnCount(int n) { columnCount_ = std::clamp(n, 1, kMaxListColumns); }

void ListRows::insertAt(int index, ListRow row) {
  rows_.insert(rows_.begin() + index, std::move(row));
  // Rows at or after the insertion point move down one. A value of -1 stays -1 because callers
  // pass a non-negative index.
  if (anchor_ >= index) ++anchor_;
  if (expanding_ >= index) ++expanding_;
}

// Removes rows [first, end) and keeps the anchor and the expanding folder
// on their rows: cleared when their row goes, moved up when rows above go.
void ListRows::eraseRange(int first, int end) {
  if (first >= end) return;
  if (releasePicture_) {
    for (int i = first; i < end; ++i)
      if (rows_[i].picture) releasePicture_(rows_[i].picture);
  }
  rows_.erase(rows_.begin() + first, rows_.begin() + end);
  const int removed = end - first;
  // Erasing [2,5) turns an anchor of 7 into 4 and an anchor of 3 into -1.
  for (int* index : {&anchor_, &expanding_}) {
    if (*index >= end) {
      *index -= removed;
    } else if (*index >= first) {
      *index = -1;
    }
  }
}

int ListRows::addRow(std::string_view text, bool folder) {
  ListRow row;
  row.folder = folder;
  row.cells.push_back(ListCell{std::string(text)});
  int at = count();
  // Rows added while a folder expands go after its existing descendants, so successive adds keep
  // their order one level below it.
  if (hierarchical && validRow(expanding_)) {
    row.depth = rows_[expanding_].depth + 1;
    at = endOfDescendants(expanding_);
  }
  insertAt(at, std::move(row));
  return at;
}

bool ListRows::insertRow(int index, std::string_view text, bool folder) {
  if (index < 0 || index > count()) return false;
  ListRow row;
  row.folder = folder;
  row.cells.push_back(ListCell{std::string(text)});
  // Inserting at the end (index == count) has no following row, so the new row keeps depth 0.
  if (hierarchical && index < count()) row.depth = rows_[index].depth;
  insertAt(index, std::move(row));
  return true;
}

bool ListRows::removeRow(int index) {
  if (!validRow(index)) return false;
  eraseRange(index, hierarchical ? endOfDescendants(index) : index + 1);
  return true;
}

void ListRows::clear() {
  eraseRange(0, count());
  // eraseRange returns early on an empty list, so both indexes are reset here as well.
  anchor_ = -1;
  expanding_ = -1;
}

const ListCell& ListRows::cell(int index, int column) const {
  static const ListCell empty;
  const ListRow& r = rows_[index];
  // A column beyond the row's cells reads a shared static default cell. The row index must already
  // be valid.
  return column < int(r.cells.size()) ? r.cells[column] : empty;
}

ListCell& ListRows::cellForWrite(int index, int column) {
  ListRow& r = rows_[index];
  // Writing column 3 of a one-cell row creates cells 1 to 3 as default cells.
  if (column >= int(r.cells.size())) r.cells.resize(column + 1);
  return r.cells[column];
}

void ListRows::setPicture(int index, void* picture) {
  ListRow& r = rows_[index];
  if (r.picture && releasePicture_) releasePicture_(r.picture);
  r.picture = picture;
}

uint8_t ListRows::effectiveType(int index, int column) const {
  const uint8_t own = cell(index, column).type;
  return own != kCellDefault ? own : columns_[column].type;
}

uint8_t ListRows::effectiveAlignment(int index, int column) const {
  const uint8_t own = cell(index, column).alignment;
  return own != kAlignDefault ? own : columns_[column].alignment;
}

int32_t ListRows::effectiveAlignmentOffset(int index, int column) const {
  const ListCell& c = cell(index, column);
  // The offset follows the alignment: a cell's own offset counts only when the cell also sets its
  // own alignment.
  return c.alignment != kAlignDefault ? c.alignmentOffset : columns_[column].alignmentOffset;
}

std::string ListRows::heading(int c) const {
  if (c < int(headings_.size()) && !headings_[c].empty()) return headings_[c];
  // An unset or empty heading shows the column number, such as "3".
  return std::to_string(c);
}

void ListRows::setHeading(int c, std::string_view text) {
  if (c < 0 || c >= kMaxListColumns) return;
  if (c >= int(headings_.size())) headings_.resize(c + 1);
  headings_[c] = std::string(text);
}

void ListRows::loadInitialText(std::string_view text, bool firstLineHeadings) {
  bool headingLine = firstLineHeadings;
  while (!text.empty()) {
    size_t end = text.find('\r');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // An LF is dropped only right after a CR; a lone LF stays in the line.
    if (!text.empty() && text.front() == '\n') text.remove_prefix(1);
    int row = -1;
    // A line gives at most 64 cells, and text after the 64th cell's tab is dropped. Column 0 goes
    // through addRow, so loaded rows land under a folder being expanded.
    for (int c = 0; c < kMaxListColumns; ++c) {
      const size_t tab = line.find('\t');
      const std::string_view piece = line.substr(0, tab);
      if (headingLine) {
        if (!piece.empty()) setHeading(c, piece);
      } else if (c == 0) {
        row = addRow(piece, false);
      } else {
        cellForWrite(row, c).text = std::string(piece);
      }
      if (tab == std::string_view::npos) break;
      line.remove_prefix(tab + 1);
    }
    headingLine = false;
  }
}

int ListRows::endOfDescendants(int index) const {
  const int depth = rows_[index].depth;
  int end = index + 1;
  while (end < count() && rows_[end].depth > depth) ++end;
  return end;
}

bool ListRows::beginExpand(int index) {
  if (!validRow(index) || !rows_[index].folder || rows_[index].expanded) return false;
  rows_[index].expanded = true;
  expanding_ = index;
  return true;
}

bool ListRows::collapse(int index) {
  if (!validRow(index) || !rows_[index].folder || !rows_[index].expanded) return false;
  rows_[index].expanded = false;
  return true;
}

void ListRows::removeDescendants(int index) {
  if (validRow(index)) eraseRange(index + 1, endOfDescendants(index));
}

void ListRows::sortByColumn(int column, bool ascending) {
  if (column < 0 || column >= kMaxListColumns || count() < 2) return;
  // Groups: each top-level row with the rows under it, sorted by the head.
  struct Group {
    int first, end;
  };
  std::vector<Group> groups;
  for (int i = 0; i < count();) {
    // Groups are taken from the top, so only their head rows are compared. Descendants move with
    // their head and keep their own order.
    const int end = hierarchical ? endOfDescendants(i) : i + 1;
    groups.push_back({i, end});
    i = end;
  }
  std::stable_sort(groups.begin(), groups.end(), [&](const Group& a, const Group& b) {
    const std::string& ta = cell(a.first, column).text;
    const std::string& tb = cell(b.first, column).text;
    // Descending order swaps the arguments instead of negating the result, so equal texts still
    // compare as not-less and stable_sort keeps them in order.
    const int order = ascending ? compareFolded(ta.data(), ta.size(), tb.data(), tb.size())
                                : compareFolded(tb.data(), tb.size(), ta.data(), ta.size());
    return order < 0;
  });
  std::vector<ListRow> sorted;
  sorted.reserve(rows_.size());
  int newAnchor = -1, newExpanding = -1;
  for (const Group& g : groups) {
    for (int i = g.first; i < g.end; ++i) {
      // Old indexes are mapped to their new positions as the rows move. Selection flags travel
      // inside the rows themselves.
      if (i == anchor_) newAnchor = int(sorted.size());
      if (i == expanding_) newExpanding = int(sorted.size());
      sorted.push_back(std::move(rows_[i]));
    }
  }
  rows_ = std::move(sorted);
  anchor_ = newAnchor;
  expanding_ = newExpanding;
}

}  // namespace quil
