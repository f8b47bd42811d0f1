// Pane geometry: 16-bit rectangles in window coordinates (relative to the
// top-left corner of the top-level window's client area, at every depth of
// the pane tree). In memory a rectangle is the packed pair of words that
// compiled code passes: left:top in the first, right:bottom in the second.
#pragma once
#include <cstdint>

namespace quil {

struct Rect16 {
  int16_t top = 0, left = 0, bottom = 0, right = 0;

  int32_t width() const { return int32_t(right) - left; }
  int32_t height() const { return int32_t(bottom) - top; }
  bool contains(int32_t x, int32_t y) const {
    return x >= left && x < right && y >= top && y < bottom;
  }
  bool contains(const Rect16& r) const {
    return r.left >= left && r.right <= right && r.top >= top && r.bottom <= bottom;
  }
  bool operator==(const Rect16& o) const {
    return top == o.top && left == o.left && bottom == o.bottom && right == o.right;
  }
  bool operator!=(const Rect16& o) const { return !(*this == o); }
};
static_assert(sizeof(Rect16) == 8, "a packed rectangle is two words");

}  // namespace quil
