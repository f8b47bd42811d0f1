// Column widths from ColumnWidths texts, and the geometry the renderer and
// hit testing share.
#include <gtest/gtest.h>

#include "ui/list_column_widths.h"
#include "ui/list_geometry.h"

namespace quil {
namespace {

TEST(ListColumnWidths, Table) {
  const struct {
    int width, columns;
    const char* text;
    std::vector<int> expected;
  } cases[] = {
      {200, 3, "50%", {100, 50, 50}},
      // Unspecified columns share what remains column by column, so a later
      // explicit width does not shrink an earlier share.
      {200, 4, "20,,30", {20, 60, 30, 90}},
      {200, 1, "", {200}},
      {200, 4, "", {50, 50, 50, 50}},
      {10, 3, "", {3, 3, 4}},
      {200, 2, " 30 , 25% ", {30, 50}},
      {200, 2, "abc,", {0, 200}},          // no digits: width 0
      {200, 2, "-40,", {0, 200}},          // negative widths become 0
      {200, 3, "150,100", {150, 100, 0}},  // over-full: later shares stay at 0
      {200, 2, "50,60,70", {50, 60}},      // extra pieces are ignored
      {200, 1, "99999999999999", {2147483647}},
      {200, 2, "200%", {400, 0}},
      {0, 2, "", {0, 0}},
      {-5, 2, "", {0, 0}},
      {200, 0, "50", {}},
      {200, 100, "", std::vector<int>(64, 3)},  // at most 64 columns
  };
  for (const auto& c : cases) {
    std::vector<int> expected = c.expected;
    if (c.columns == 100) {  // 200 over 64 columns: the remainders go last
      int remaining = 200;
      for (int i = 0; i < 64; ++i) {
        expected[i] = remaining / (64 - i);
        remaining -= expected[i];
      }
    }
    EXPECT_EQ(computeColumnWidths(c.width, c.columns, c.text), expected)
        << c.width << " " << c.columns << " '" << c.text << "'";
  }
}

TEST(ListGeometry, ContentStartAndColumns) {
  EXPECT_EQ(cellContentStart(0, false, 0, false), 4);
  EXPECT_EQ(cellContentStart(0, true, 0, false), 20);
  EXPECT_EQ(cellContentStart(0, true, 2, true), 20 + 24 + 20);
  EXPECT_EQ(cellContentStart(1, true, 2, true), 4);  // only column 0 is indented

  const std::vector<int> widths = {50, 30, 20};
  const struct {
    int x, scrollX, column;
  } cases[] = {{0, 0, 0},    {49, 0, 0},  {50, 0, 1}, {79, 0, 1},  {99, 0, 2},
               {100, 0, -1}, {-1, 0, -1}, {0, 50, 1}, {29, 50, 1}, {30, 50, 2}};
  for (const auto& c : cases) EXPECT_EQ(columnAt(widths, c.x, c.scrollX), c.column) << c.x;
  EXPECT_EQ(columnLeft(widths, 2, 10), 70);
  EXPECT_TRUE(onDisclosureTriangle(5, 0, 0));
  EXPECT_FALSE(onDisclosureTriangle(20, 0, 0));
  EXPECT_TRUE(onDisclosureTriangle(12 + 19, 1, 0));
  EXPECT_FALSE(onDisclosureTriangle(11, 1, 0));
}

}  // namespace
}  // namespace quil
