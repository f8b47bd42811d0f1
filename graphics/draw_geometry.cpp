/*
 * Turns DrawPicture's rectangles into a source clipped to the picture and a destination scaled to
 * match it, giving false when nothing is left to draw.
 */
#include "draw_geometry.h"

#include <algorithm>

namespace quil {

bool pictureDrawBoxes(int32_t pictureWidth, int32_t pictureHeight, int32_t x, int32_t y, int32_t w,
                      int32_t h, int32_t sx, int32_t sy, int32_t sw, int32_t sh, Box* source,
                      Box* destination) {
  if (w == kNaturalSize) w = pictureWidth;
  if (h == kNaturalSize) h = pictureHeight;
  // Runs after w is filled in, so a natural source width can become the picture's width by way of
  // w.
  if (sw == kNaturalSize) sw = w;
  if (sh == kNaturalSize) sh = h;
  if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return false;
  // In 64 bits: coordinates from the application may be anything.
  const int64_t s[4] = {sx, sy, int64_t(sx) + sw, int64_t(sy) + sh};
  const int64_t c[4] = {std::max<int64_t>(s[0], 0), std::max<int64_t>(s[1], 0),
                        std::min<int64_t>(s[2], pictureWidth),
                        std::min<int64_t>(s[3], pictureHeight)};
  if (c[2] <= c[0] || c[3] <= c[1]) return false;
  // The destination keeps the scale of the rectangles as given.
  const int64_t d[4] = {x + (c[0] - s[0]) * w / sw, y + (c[1] - s[1]) * h / sh,
                        x + (c[2] - s[0]) * w / sw, y + (c[3] - s[1]) * h / sh};
  // Example: a 100-wide picture with w 200, sx -50 and sw 100 clips the source to 0..50 and the
  // destination to 100..200, so the part outside the picture is skipped, not squeezed.
  if (d[2] <= d[0] || d[3] <= d[1]) return false;
  *source = {int32_t(c[0]), int32_t(c[1]), int32_t(c[2]), int32_t(c[3])};
  *destination = {int32_t(d[0]), int32_t(d[1]), int32_t(d[2]), int32_t(d[3])};
  return true;
}

}  // namespace quil
