// The rectangles of drawing a picture: natural sizes, and sources clipped to
// the picture with the destination following in proportion.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/draw_geometry.h"

namespace quil {
namespace {

// The picture is 10 by 8 in every case, and each row gives the destination, then the source as x,
// y, width and height, then whether anything is drawn and the two expected boxes.
TEST(DrawGeometry, NaturalSizesAndClippedSources) {
  struct Case {
    const char* what;
    int32_t x, y, w, h, sx, sy, sw, sh;
    bool drawn;
    // Boxes hold left, top, right and bottom edges, not sizes.
    Box source, destination;
  };
  // Worked example, the scaled source past the picture: the source at x 5, 20 wide, keeps 5
  // columns (5 to 10), a quarter of its width, so the 40-wide destination keeps 10; 8 of 20 rows
  // leave 16 of 40.
  const Case cases[] = {
      {"natural sizes",
       3,
       4,
       -10000,
       -10000,
       0,
       0,
       -10000,
       -10000,
       true,
       {0, 0, 10, 8},
       {3, 4, 13, 12}},
      {"scaled", 0, 0, 20, 16, 0, 0, 10, 8, true, {0, 0, 10, 8}, {0, 0, 20, 16}},
      {"a source sized by a larger destination is cut to the picture",
       1,
       1,
       30,
       30,
       0,
       0,
       -10000,
       -10000,
       true,
       {0, 0, 10, 8},
       {1, 1, 11, 9}},
      {"a scaled source reaching past the picture",
       0,
       0,
       40,
       40,
       5,
       0,
       20,
       20,
       true,
       {5, 0, 10, 8},
       {0, 0, 10, 16}},
      {"a source starting before the picture",
       0,
       0,
       10,
       10,
       -5,
       -5,
       10,
       10,
       true,
       {0, 0, 5, 5},
       {5, 5, 10, 10}},
      {"a source wholly outside", 0, 0, 4, 4, 10, 0, 4, 4, false, {}, {}},
      {"an empty destination", 0, 0, 0, 4, 0, 0, 4, 4, false, {}, {}},
      {"a negative source size", 0, 0, 4, 4, 0, 0, -4, 4, false, {}, {}},
      {"coordinates far out", 0, 0, 4, 4, 2147483000, 0, 2000, 4, false, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Box s = {}, d = {};
    ASSERT_EQ(pictureDrawBoxes(10, 8, c.x, c.y, c.w, c.h, c.sx, c.sy, c.sw, c.sh, &s, &d), c.drawn);
    // When nothing is drawn the returned boxes are not compared.
    if (!c.drawn) continue;
    EXPECT_EQ((std::vector<int32_t>{s.left, s.top, s.right, s.bottom}),
              (std::vector<int32_t>{c.source.left, c.source.top, c.source.right, c.source.bottom}));
    EXPECT_EQ((std::vector<int32_t>{d.left, d.top, d.right, d.bottom}),
              (std::vector<int32_t>{c.destination.left, c.destination.top, c.destination.right,
                                    c.destination.bottom}));
  }
}

}  // namespace
}  // namespace quil
