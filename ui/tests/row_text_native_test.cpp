/*
 * Checks natively how splitRows cuts a text into rows: each separator ends a row, a trailing
 * separator adds no empty row, and with kCarriageReturnOrNul a NUL separates as well.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/row_text.h"

namespace quil {
namespace {

using Rows = std::vector<std::string_view>;

struct Case {
  std::string text;
  RowSeparators separators;
  Rows rows;
};

TEST(RowText, SplitsAtSeparatorsKeepingALastPieceWithoutOne) {
  const auto cr = RowSeparators::kCarriageReturn;
  const auto crOrNul = RowSeparators::kCarriageReturnOrNul;
  // Texts holding a NUL are built with an explicit length, so the zero byte reaches splitRows
  // instead of ending the literal.
  const Case cases[] = {
      {"", cr, {}},
      {"a\rb\r", cr, {"a", "b"}},
      {"a\rb\rc", cr, {"a", "b", "c"}},
      {"a\r\rb", cr, {"a", "", "b"}},  // an empty row between two separators stays
      {"\r", cr, {""}},
      {"a\nb", cr, {"a\nb"}},  // only carriage returns separate
      {std::string("a\0b", 3), cr, {std::string_view("a\0b", 3)}},
      {std::string("One\0Two\rThree", 13), crOrNul, {"One", "Two", "Three"}},
      {std::string("One\0", 4), crOrNul, {"One"}},
  };
  for (const Case& c : cases) EXPECT_EQ(splitRows(c.text, c.separators), c.rows) << c.text;
}

}  // namespace
}  // namespace quil
