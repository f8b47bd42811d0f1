// The rectangles of drawing a picture into another: natural sizes filled
// in, and the source clipped to the picture with the destination following
// it in proportion, so that nothing outside the picture is ever read.
#pragma once
#include <cstdint>

namespace quil {

struct Box {
  int32_t left, top, right, bottom;
};

// A width or height of -10000 stands for the natural size.
constexpr int32_t kNaturalSize = -10000;

// From DrawPicture's arguments: the destination (x, y, w, h) and source (sx,
// sy, sw, sh) of a picture of pictureWidth x pictureHeight. A destination
// size of -10000 is the picture's, a source size of -10000 the
// destination's. False when nothing of the picture is to be drawn.
bool pictureDrawBoxes(int32_t pictureWidth, int32_t pictureHeight, int32_t x, int32_t y, int32_t w,
                      int32_t h, int32_t sx, int32_t sy, int32_t sw, int32_t sh, Box* source,
                      Box* destination);

}  // namespace quil
