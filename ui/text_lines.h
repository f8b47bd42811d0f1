// The lines of a static text drawn without word wrap: a carriage return, a
// line feed, or the pair carriage return and line feed starts a new line.
#pragma once
#include <string_view>
#include <vector>

namespace quil {

// The lines of `text`, in order; a break at the very end adds an empty
// last line, and an empty text is one empty line.
std::vector<std::string_view> splitTextLines(std::string_view text);

}  // namespace quil
