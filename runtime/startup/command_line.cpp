/*
 * Splits argument text into words at spaces, keeping double-quoted runs whole, and finds where the
 * arguments begin in a full process command line.
 */
#include "command_line.h"

namespace quil {

std::vector<std::string> splitCommandLine(const std::string& text) {
  std::vector<std::string> args;
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    // A quote without a partner runs to the end: a "b c gives a and b c.
    if (text[i] == '"') {
      const size_t close = text.find('"', i + 1);
      const size_t end = close == std::string::npos ? n : close;
      args.push_back(text.substr(i + 1, end - i - 1));
      i = end == n ? n : end + 1;
      continue;
    }
    const size_t space = text.find(' ', i);
    const size_t end = space == std::string::npos ? n : space;
    args.push_back(text.substr(i, end - i));
    i = end;
  }
  return args;
}

// Skips the quoted path, then any text up to the next space or tab, then one separator: "my app"
// one  two gives one  two, with both spaces kept.
const char* argumentsOf(const char* line) {
  const char* p = line;
  if (*p == '"') {
    for (++p; *p && *p != '"'; ++p) {
    }
    if (*p == '"') ++p;
  }
  for (; *p && *p != ' ' && *p != '\t'; ++p) {
  }
  if (*p == ' ' || *p == '\t') ++p;
  return p;
}

}  // namespace quil
