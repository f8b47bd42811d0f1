/*
 * Turns the left-to-right occurrences a TextFinder reports into occurrence lists, field counts and
 * field bounds, and builds the replaced text from such a list. Each walk resumes at at + m, so
 * occurrences never overlap: in "aaaa" with pattern "aa" the starts are 0 and 2.
 */
#include "text_fields.h"

#include <cstring>

namespace quil {

std::vector<int32_t> findAllOccurrences(TextFinder& finder, int32_t n, int32_t m) {
  std::vector<int32_t> starts;
  for (int32_t at = finder.next(0); at >= 0 && at <= n - m; at = finder.next(at + m))
    starts.push_back(at);
  return starts;
}

int32_t countFields(TextFinder& separators, int32_t m) {
  int32_t count = 1;
  for (int32_t at = separators.next(0); at >= 0; at = separators.next(at + m)) ++count;
  return count;
}

bool findField(TextFinder& separators, int32_t n, int32_t m, int32_t index, int32_t* start,
               int32_t* length) {
  if (index < 1) return false;
  int32_t fieldStart = 0;
  for (int32_t k = 1; k < index; ++k) {
    const int32_t at = separators.next(fieldStart);
    if (at < 0) return false;
    fieldStart = at + m;
  }
  const int32_t at = separators.next(fieldStart);
  *start = fieldStart;
  *length = (at < 0 ? n : at) - fieldStart;
  return true;
}

void spliceReplacements(const uint8_t* text, int32_t n, const std::vector<int32_t>& starts,
                        int32_t m, const uint8_t* repl, int32_t r, uint8_t* out) {
  int32_t from = 0;
  for (const int32_t at : starts) {
    std::memcpy(out, text + from, size_t(at - from));
    out += at - from;
    std::memcpy(out, repl, size_t(r));
    out += r;
    from = at + m;
  }
  std::memcpy(out, text + from, size_t(n - from));
}

}  // namespace quil
