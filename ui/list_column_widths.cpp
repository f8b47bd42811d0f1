#include "list_column_widths.h"

#include <algorithm>
#include <cstdint>

#include "list_rows.h"

namespace quil {
namespace {

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The leading integer of a piece, as the language's Val reads one: an
// optional sign, then digits; anything after them is ignored. Saturates
// instead of overflowing on absurdly long digit runs.
int64_t leadingInteger(std::string_view s) {
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  int64_t value = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
    value = std::min<int64_t>(value * 10 + (s[i] - '0'), INT32_MAX);
  return negative ? -value : value;
}

}  // namespace

std::vector<int> computeColumnWidths(int innerWidth, int columnCount, std::string_view text) {
  const int n = std::clamp(columnCount, 0, kMaxListColumns);
  std::vector<int> widths(n, 0);
  int64_t remaining = innerWidth;
  bool textLeft = !text.empty();
  for (int i = 0; i < n; ++i) {
    int64_t width = std::max<int64_t>(remaining / (n - i), 0);
    if (textLeft) {
      const size_t comma = text.find(',');
      std::string_view piece = trimmed(text.substr(0, comma));
      if (comma == std::string_view::npos) {
        textLeft = false;
      } else {
        text.remove_prefix(comma + 1);
      }
      if (!piece.empty()) {
        const int64_t v = std::max<int64_t>(leadingInteger(piece), 0);
        width = piece.back() == '%' ? int64_t(innerWidth) * v / 100 : v;
      }
    }
    width = std::clamp<int64_t>(width, 0, INT32_MAX);
    widths[i] = int(width);
    remaining -= width;
  }
  return widths;
}

}  // namespace quil
