/*
 * Turns the tests' byte notation into strings, reads reference files whole, finds the first line
 * where two texts differ, and moves bytes into and out of string records. initTextEncodingTests
 * sets up the allocator and classes that the string helpers rely on, and routes failed-assertion
 * reports to a counter.
 */
#include "text_encoding_test_support.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "runtime/base/hex_text.h"
#include "runtime/core/block_allocator.h"
#include "runtime/core/class_registry.h"
#include "runtime/core/failed_assertion.h"
#include "runtime/objects/language_classes.h"

namespace quil::testing {

namespace {
// Counts the failed-assertion reports since start-up; only the handler set in
// initTextEncodingTests raises it.
int gFailedAssertions = 0;
}

std::string bytes(const char* notation) {
  std::string out;
  for (const char* p = notation; *p;) {
    if (*p == ' ') {
      ++p;
    } else if (*p == '\'') {
      const char* end = p + 1;
      while (*end && *end != '\'') ++end;
      out.append(p + 1, end);
      // An unclosed quote takes the rest of the text; the loop then stops at the terminator.
      p = *end ? end + 1 : end;
    } else {
      const char digits[3] = {p[0], p[1], 0};
      out += char(std::strtoul(digits, nullptr, 16));
      // A lone last digit is read as one hex digit, so "A" gives 0x0A.
      p += p[1] ? 2 : 1;
    }
  }
  return out;
}

std::string readReferenceFile(const char* name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

std::string firstDifferentLine(const std::string& actual, const std::string& expected) {
  if (actual == expected) return "";
  size_t start = 0, line = 1;
  for (size_t i = 0; i < actual.size() && i < expected.size() && actual[i] == expected[i]; ++i)
    if (actual[i] == '\n') start = i + 1, ++line;
  auto lineAt = [start](const std::string& s) {
    const size_t end = s.find('\n', start);
    // A last line without a newline runs to the end; start never exceeds either length, so a
    // shorter text gives an empty line.
    return hexBytes(s.substr(start, end == std::string::npos ? std::string::npos : end - start));
  };
  return "line " + std::to_string(line) + ": got [" + lineAt(actual) + "], expected [" +
         lineAt(expected) + "]";
}

StringRecord* newStringOf(const std::string& s) { return newString(s.data(), int32_t(s.size())); }

std::string bytesOf(const StringRecord* s) {
  return std::string(cText(s), size_t(stringLength(s)));
}

void initTextEncodingTests() {
  initBlockAllocator();
  registerLanguageClasses();  // once, before any balance is taken
  setFailedAssertionHandler([](const char*) { ++gFailedAssertions; });
}

int failedAssertionCount() { return gFailedAssertions; }

}  // namespace quil::testing
