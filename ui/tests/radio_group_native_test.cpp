// Radio groups by geometry natively: which pane encloses a radio, and which
// siblings a checked radio unchecks.
#include <gtest/gtest.h>

#include <vector>

#include "ui/radio_group.h"

namespace quil {
namespace {

GroupMember pane(int16_t left, int16_t top, int16_t width, int16_t height, int32_t tabKey = 0) {
  Rect16 r;
  r.left = left;
  r.top = top;
  r.right = int16_t(left + width);
  r.bottom = int16_t(top + height);
  return {r, tabKey};
}

// A window: a group box (0) holding radios 1 and 2, radios 3 and 4 beside
// it, and a small rectangle (5) inside the box holding radio 6.
const std::vector<GroupMember> kWindow = {
    pane(10, 10, 200, 120),  // 0 group box
    pane(20, 30, 100, 20),   // 1
    pane(20, 60, 100, 20),   // 2
    pane(220, 30, 100, 20),  // 3
    pane(220, 60, 100, 20),  // 4
    pane(130, 30, 70, 90),   // 5 rectangle inside the box
    pane(140, 40, 50, 20),   // 6
};

TEST(RadioGroup, TheEnclosingPaneIsTheSmallestHolder) {
  const struct {
    size_t radio;
    size_t enclosing;
  } cases[] = {
      {1, 0}, {2, 0}, {3, kNoEnclosingPane}, {4, kNoEnclosingPane}, {6, 5}, {5, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(enclosingPane(kWindow, c.radio), c.enclosing) << c.radio;
}

TEST(RadioGroup, ARadioUnchecksOnlyItsOwnGroup) {
  const struct {
    size_t radio;
    std::vector<size_t> others;
  } cases[] = {
      {1, {2, 5}},  // the rectangle is a member too; it ignores the deselect
      {3, {0, 4}},  // beside the box: not the radios inside it
      {6, {}},      // alone in its rectangle
  };
  for (const auto& c : cases) EXPECT_EQ(otherGroupMembers(kWindow, c.radio), c.others) << c.radio;
}

// The same bounds on two tab pages: neither touches the other's group.
TEST(RadioGroup, TabPagesKeepTheirGroupsApart) {
  const std::vector<GroupMember> pages = {
      pane(10, 10, 100, 20, 1), pane(10, 40, 100, 20, 1),  // page 1
      pane(10, 10, 100, 20, 2), pane(10, 40, 100, 20, 2),  // page 2, overlapping
      pane(0, 0, 300, 300, 2),                             // a box on page 2 only
  };
  EXPECT_EQ(enclosingPane(pages, 0), kNoEnclosingPane);
  EXPECT_EQ(otherGroupMembers(pages, 0), (std::vector<size_t>{1}));
  EXPECT_EQ(otherGroupMembers(pages, 2), (std::vector<size_t>{3}));
}

// A holder only replaces the one found first when it is smaller both ways;
// edges count as inside.
TEST(RadioGroup, AHolderMustBeStrictlySmallerBothWaysToWin) {
  const std::vector<GroupMember> panes = {
      pane(0, 0, 100, 100),  // 0 first holder
      pane(0, 0, 100, 50),   // 1 narrower? no: same width, shorter only
      pane(10, 10, 20, 20),  // 2 the radio, touching no edge
      pane(10, 10, 20, 20),  // 3 same bounds as the radio: it holds it, edges included
  };
  EXPECT_EQ(enclosingPane(panes, 2), 3u);
  EXPECT_EQ(enclosingPane({panes[0], panes[1], panes[2]}, 2), 0u);
  EXPECT_EQ(enclosingPane(panes, 7), kNoEnclosingPane);
  EXPECT_TRUE(otherGroupMembers(panes, 7).empty());
}

}  // namespace
}  // namespace quil
