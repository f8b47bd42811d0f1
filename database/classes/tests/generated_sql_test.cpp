// The SQL text generated for engines that take only SQL: names bracketed,
// values quoted, and no UPDATE without a condition.
#include "database/classes/generated_sql.h"

#include <gtest/gtest.h>

namespace quil::db {
namespace {

TEST(GeneratedSql, UpdatesGroupByTableAndCondition) {
  std::vector<std::string> out;
  // The first two edits share a condition and a table spelled in different case, so they merge
  // into one UPDATE that uses the first spelling; the third edit has its own condition.
  ASSERT_TRUE(updateStatements({{"people!name", "[id] = '1'", "O'Hara"},
                                {"PEOPLE!last name", "[id] = '1'", "x"},
                                {"people!name", "[id] = '2'", "0.1"}},
                               &out));
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0], "UPDATE [people] SET [name] = 'O''Hara', [last name] = 'x' WHERE [id] = '1'");
  EXPECT_EQ(out[1], "UPDATE [people] SET [name] = '0.1' WHERE [id] = '2'");
}

TEST(GeneratedSql, UpdateWithoutConditionOrColumnIsRefused) {
  std::vector<std::string> out;
  for (const IdentifiedEdit& bad :
       {IdentifiedEdit{"t!c", "", "1"}, IdentifiedEdit{"t!c", "  ", "1"},
        IdentifiedEdit{"t", "[k] = '1'", "1"}, IdentifiedEdit{"t!", "[k] = '1'", "1"}}) {
    // Each bad edit follows a good one, so the refusal must also drop the statement the good edit
    // would have made.
    EXPECT_FALSE(updateStatements({{"t!c", "[k] = '2'", "ok"}, bad}, &out)) << bad.condition;
    EXPECT_TRUE(out.empty());
  }
}

TEST(GeneratedSql, InsertQuotesEveryValueAndBracketsEveryName) {
  // The "]" in the name is doubled, and the value's SQL stays inside one quoted text.
  EXPECT_EQ(insertStatement("my table", {{"a]b", "1); DROP TABLE x; --"}, {"n", "3"}}),
            "INSERT INTO [my table] ([a]]b], [n]) VALUES ('1); DROP TABLE x; --', '3')");
  EXPECT_EQ(insertStatement("t", {{"q", "it's"}}), "INSERT INTO [t] ([q]) VALUES ('it''s')");
}

}  // namespace
}  // namespace quil::db
