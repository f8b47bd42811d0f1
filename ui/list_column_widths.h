// Column widths of a list from its ColumnWidths text. Each comma-separated
// piece gives a column's width in pixels ("40") or as a percentage of the
// whole inner width ("25%"); an empty or missing piece leaves the column to
// share what the earlier columns left equally with the columns after it.
// The share is taken column by column (what remains divided by the columns
// still to come), so "20,,30" over four columns of 200 pixels gives
// 20, 60, 30, 90: a later explicit width never shrinks an earlier share.
#pragma once
#include <string_view>
#include <vector>

namespace quil {

// Widths of `columnCount` columns (clamped to 0..64) across `innerWidth`
// pixels. No width is negative; explicit widths are taken as written even
// when they add up to more than the inner width (the list scrolls).
std::vector<int> computeColumnWidths(int innerWidth, int columnCount, std::string_view text);

}  // namespace quil
