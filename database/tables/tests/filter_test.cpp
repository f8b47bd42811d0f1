// Row filters: every operator on every kind of column, column against
// column of the same row, grouping, and hostile filters (a very long chain,
// a pattern that makes naive LIKE matching explode).
#include <chrono>

#include "table_test_support.h"

namespace quil::db::test {
namespace {

// Table t has no key, so rows come back in insertion order and ns gives "1234" when every row
// passes. Rows 3 and 4 leave most columns null; only row 3 sets b.
class Filter : public ::testing::Test {
 protected:
  void SetUp() override {
    db = newDatabase(fs);
    db->createTable(
        "t",
        {column("n", kIntegerValue), column("s", kTextValue), column("d", kDoubleValue),
         column("day", kDateValue), column("m", kIntegerValue), column("b", kBooleanValue)},
        {});
    ASSERT_EQ(0,
              insert(*db, "t",
                     {{"n", "1"}, {"s", "abc"}, {"d", "0.5"}, {"day", "2001-02-03"}, {"m", "1"}}));
    ASSERT_EQ(0,
              insert(*db, "t",
                     {{"n", "2"}, {"s", "Abc"}, {"d", "2.5"}, {"day", "2001-03-01"}, {"m", "5"}}));
    ASSERT_EQ(0, insert(*db, "t", {{"n", "3"}, {"s", "b"}, {"b", "true"}}));
    ASSERT_EQ(0, insert(*db, "t", {{"n", "4"}}));
  }
  // The n of every row passing the filter.
  std::string ns(RowFilter filter) {
    std::string out;
    // Only n is fetched, and each passing row's n is appended as text, so rows 1 and 3 give "13".
    auto cursor = db->openTableCursor("t", {"n"}, std::move(filter));
    EXPECT_TRUE(cursor);
    // "?" marks a cursor that failed to open, so no expected string can match it by chance.
    if (!cursor) return "?";
    while (cursor->moveNext()) out += valueText(cursor->columnValue(0));
    return out;
  }
  MemoryFileSystem fs;
  std::unique_ptr<TableDatabase> db;
};

// Each case gives the n digits of the rows expected to pass. Text equality ignores case ("ABC"
// finds rows 1 and 2), and LIKE on an integer column passes nothing. A date literal with a time
// part is accepted, and an unparseable date passes nothing rather than failing the open. "b =
// true" is expected to pass no row even though row 3 set it.
TEST_F(Filter, ComparisonsWithLiterals) {
  using Op = CompareOp;
  const struct {
    const char* column;
    Op op;
    const char* literal;
    const char* expected;
  } cases[] = {
      {"n", Op::kEqual, "2", "2"},           {"n", Op::kLess, "2.5", "12"},
      {"n", Op::kGreater, "2.5", "34"},      {"n", Op::kLessEqual, "2", "12"},
      {"n", Op::kGreaterEqual, "3", "34"},   {"n", Op::kNotEqual, "2", "134"},
      {"s", Op::kEqual, "ABC", "12"},        {"s", Op::kNotEqual, "abc", "3"},
      {"s", Op::kLess, "B", "12"},           {"s", Op::kEqual, "ab", ""},
      {"s", Op::kLike, "a%", "1"},           {"s", Op::kLike, "_bc", "12"},
      {"s", Op::kNotLike, "a%", "23"},       {"n", Op::kLike, "1", ""},
      {"s", Op::kIsNull, "", "4"},           {"s", Op::kIsNotNull, "", "123"},
      {"d", Op::kGreater, "1", "2"},         {"d", Op::kEqual, "0.5", "1"},
      {"day", Op::kLess, "2001-03-01", "1"}, {"day", Op::kGreaterEqual, "2001-02-04 00:00:00", "2"},
      {"day", Op::kEqual, "nonsense", ""},   {"b", Op::kEqual, "true", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.expected, ns(where(c.column, c.op, c.literal)))
        << c.column << " " << int(c.op) << " " << c.literal;
}

// Row 1 has n = m = 1 and row 2 has 2 < 5. Rows 3 and 4 lack m and pass neither comparison.
TEST_F(Filter, ColumnsOfTheSameRowCompareRowByRow) {
  RowFilter f;
  f.setRoot(f.addColumnComparison(CompareOp::kEqual, "n", "m"));
  EXPECT_EQ("1", ns(std::move(f)));
  RowFilter g;
  g.setRoot(g.addColumnComparison(CompareOp::kLess, "n", "m"));
  EXPECT_EQ("2", ns(std::move(g)));
}

TEST_F(Filter, AndOrAndUnknownColumns) {
  RowFilter f;
  // n = 1 or (s = 'b' and n = 3): right grouping, as the SQL layer builds it.
  const int32_t and_ = f.addLogical(CompareOp::kAnd, f.addComparison(CompareOp::kEqual, "s", "b"),
                                    f.addComparison(CompareOp::kEqual, "n", "3"));
  f.setRoot(f.addLogical(CompareOp::kOr, f.addComparison(CompareOp::kEqual, "n", "1"), and_));
  EXPECT_EQ("13", ns(std::move(f)));

  std::string unknown;
  // An unknown filter column or result column fails the open and is named through unknownColumn.
  EXPECT_FALSE(db->openTableCursor("t", {"*"}, where("zz", CompareOp::kEqual, "1"), &unknown));
  EXPECT_EQ("zz", unknown);
  EXPECT_FALSE(db->openTableCursor("t", {"n", "qq"}, RowFilter(), &unknown));
  EXPECT_EQ("qq", unknown);
  EXPECT_FALSE(db->openTableCursor("nosuch", {"*"}, RowFilter(), &unknown));
  RowFilter bad;
  // An unknown operator with child indexes of -1 still opens, and no row passes.
  bad.setRoot(bad.addLogical(CompareOp(0x7F), -1, -1));
  EXPECT_EQ("", ns(std::move(bad)));
}

TEST_F(Filter, LongChainsAndHostilePatternsStayCheap) {
  RowFilter f;
  int32_t chain = f.addComparison(CompareOp::kEqual, "n", "4");
  // 200000 nested ANDs are expected to evaluate without exhausting the stack; only row 4 satisfies
  // n = 4.
  for (int i = 0; i < 200000; ++i)
    chain = f.addLogical(CompareOp::kAnd, f.addComparison(CompareOp::kGreater, "n", "0"), chain);
  f.setRoot(chain);
  EXPECT_EQ("4", ns(std::move(f)));

  const std::string text(20000, 'a');
  // Twenty wildcards against 20000 characters must finish within two seconds, whether or not the
  // final 'b' is present.
  const std::string pattern = "%a%a%a%a%a%a%a%a%a%a%a%a%a%a%a%a%a%a%a%a%b";
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(likeMatches(text, pattern));
  EXPECT_TRUE(likeMatches(text + "b", pattern));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_TRUE(likeMatches("", "%"));
  EXPECT_TRUE(likeMatches("abc", "a%c"));
  EXPECT_FALSE(likeMatches("ab", "a%bc"));
  EXPECT_TRUE(likeMatches("abcbc", "a%bc"));
  EXPECT_FALSE(likeMatches("abc", "abc_"));
}

}  // namespace
}  // namespace quil::db::test
