/*
 * Columns lie side by side from -scrollX: widths {40, 60} with scrollX 10 put column 0 at -10..30
 * and column 1 at 30..90, so columnAt(30) gives 1.
 */
#include "list_geometry.h"

namespace quil {

int cellContentStart(int column, bool hierarchical, int depth, bool hasPicture) {
  if (column != 0) return kListTextInset;
  int start = hierarchical ? kListDisclosureWidth + kListIndentPerLevel * depth : kListTextInset;
  if (hasPicture) start += kListPictureWidth;
  return start;
}

int columnLeft(const std::vector<int>& widths, int column, int scrollX) {
  int left = -scrollX;
  for (int c = 0; c < column && c < int(widths.size()); ++c) left += widths[c];
  return left;
}

int columnAt(const std::vector<int>& widths, int x, int scrollX) {
  int left = -scrollX;
  for (int c = 0; c < int(widths.size()); ++c) {
    if (x >= left && x < left + widths[c]) return c;
    left += widths[c];
  }
  return -1;
}

bool onDisclosureTriangle(int x, int depth, int scrollX) {
  // At depth 1, unscrolled, the triangle spans x 12..32.
  const int boxRight = -scrollX + kListDisclosureWidth + kListIndentPerLevel * depth;
  return x >= boxRight - kListDisclosureWidth && x < boxRight;
}

}  // namespace quil
