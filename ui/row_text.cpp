/*
 * Returns views into the caller's text without copying, so they last only as long as that text.
 * Empty pieces between separators stay: "a\r\rb" gives "a", "", "b".
 */
#include "row_text.h"

namespace quil {

std::vector<std::string_view> splitRows(std::string_view text, RowSeparators separators) {
  std::vector<std::string_view> rows;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool ends =
        text[i] == '\r' || (text[i] == '\0' && separators == RowSeparators::kCarriageReturnOrNul);
    if (!ends) continue;
    rows.push_back(text.substr(start, i - start));
    start = i + 1;
  }
  if (start < text.size()) rows.push_back(text.substr(start));
  return rows;
}

}  // namespace quil
