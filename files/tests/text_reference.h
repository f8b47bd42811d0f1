// Plain reference models for the native tests and the fuzz target: lines
// split from a whole text at once, and where each line's end leaves off.
#pragma once
#include <string>
#include <vector>

namespace quil::testing {

struct ReferenceLine {
  std::string text;
  size_t next;  // where the text after this line (and its end) starts
};

// Lines end at CR, LF or CR LF; a last line without an end counts when it
// holds any bytes.
inline std::vector<ReferenceLine> referenceLines(const std::string& text) {
  std::vector<ReferenceLine> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    size_t next = i + 1;
    if (text[i] == '\r' && next < text.size() && text[next] == '\n') ++next;
    lines.push_back({text.substr(start, i - start), next});
    start = next;
    i = next - 1;
  }
  if (start < text.size()) lines.push_back({text.substr(start), text.size()});
  return lines;
}

}  // namespace quil::testing
