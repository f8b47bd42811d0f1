// Static text lines natively: every kind of line break, and the ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/text_lines.h"

namespace quil {
namespace {

TEST(TextLines, EachBreakStartsOneLine) {
  using Lines = std::vector<std::string_view>;
  const struct {
    std::string text;
    Lines lines;
  } cases[] = {
      {"", {""}},
      {"one", {"one"}},
      {"a\rb", {"a", "b"}},
      {"a\nb", {"a", "b"}},
      {"a\r\nb", {"a", "b"}},        // the pair is one break
      {"a\n\rb", {"a", "", "b"}},    // the other order is two
      {"a\r\r\nb", {"a", "", "b"}},  // a lone return, then the pair
      {"a\n", {"a", ""}},
      {"\r\n", {"", ""}},
  };
  for (const auto& c : cases) EXPECT_EQ(splitTextLines(c.text), c.lines) << c.text;
}

}  // namespace
}  // namespace quil
