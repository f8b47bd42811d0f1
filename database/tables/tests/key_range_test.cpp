// Primary-key seeks: for filters on leading key columns the cursor seeks and
// stops early, and returns exactly the rows a full scan with the same
// filter returns.
#include "database/tables/key_range.h"

#include <random>

#include "table_test_support.h"

namespace quil::db::test {
namespace {

TEST(KeyRange, PlansPrefixesAndBounds) {
  TableSchema t;
  t.columns = {{0, "a", true, kIntegerValue, 1},
               {1, "b", true, kIntegerValue, 2},
               {2, "s", true, kTextValue, 0}};
  t.keyColumns = {0, 1};
  auto plan = [&](RowFilter f) {
    std::string unknown;
    EXPECT_TRUE(f.bind(t, &unknown));
    return planKeyRange(t, f);
  };
  KeyRange r = plan(where("a", CompareOp::kEqual, "5"));
  EXPECT_EQ(5u, r.prefix.size());
  EXPECT_FALSE(r.hasLower);
  EXPECT_TRUE(plan(where("a", CompareOp::kEqual, "2.5")).empty);
  r = plan(where("a", CompareOp::kLess, "2.5"));
  EXPECT_TRUE(r.prefix.empty());
  EXPECT_TRUE(r.hasUpper);
  EXPECT_FALSE(r.hasLower);
  // a = 1 and b > 3: prefix on a, lower bound on b.
  RowFilter f;
  f.setRoot(f.addLogical(CompareOp::kAnd, f.addComparison(CompareOp::kEqual, "a", "1"),
                         f.addComparison(CompareOp::kGreater, "b", "3")));
  r = plan(std::move(f));
  EXPECT_EQ(5u, r.prefix.size());
  EXPECT_TRUE(r.hasLower);
  EXPECT_EQ(10u, r.lower.size());
  // An OR gives no range; neither does a text column.
  RowFilter g;
  g.setRoot(g.addLogical(CompareOp::kOr, g.addComparison(CompareOp::kEqual, "a", "1"),
                         g.addComparison(CompareOp::kEqual, "a", "2")));
  r = plan(std::move(g));
  EXPECT_TRUE(r.prefix.empty() && !r.hasLower && !r.hasUpper && !r.empty);
  RowFilter h;
  h.setRoot(h.addLogical(CompareOp::kAnd, h.addComparison(CompareOp::kGreater, "a", "5"),
                         h.addComparison(CompareOp::kLess, "a", "3")));
  EXPECT_TRUE(plan(std::move(h)).empty);
  EXPECT_TRUE(plan(where("a", CompareOp::kGreater, "3000000000")).empty);
  EXPECT_FALSE(plan(where("a", CompareOp::kGreater, "-3000000000")).hasLower);
}

// Random filters of one to three comparisons joined by AND over a table
// keyed by (a, b): the rows match a brute-force evaluation of the same rows.
TEST(KeyRange, SeeksFindExactlyTheRowsAScanFinds) {
  MemoryFileSystem fs;
  auto db = newDatabase(fs);
  db->createTable(
      "k", {column("a", kIntegerValue), column("b", kDoubleValue), column("v", kIntegerValue)},
      {0, 1});
  db->createTable(
      "plain", {column("a", kIntegerValue), column("b", kDoubleValue), column("v", kIntegerValue)},
      {});
  std::mt19937 random(7);
  for (int i = 0; i < 600; ++i) {
    const std::string a = i % 50 == 0 ? "" : std::to_string(int(random() % 40) - 20);
    const std::string b = std::to_string((int(random() % 200) - 100) / 4.0);
    const std::string v = std::to_string(i);
    std::vector<ColumnInput> row = {{"b", b}, {"v", v}};
    if (!a.empty()) row.push_back({"a", a});
    if (insert(*db, "k", row) == 0) {
      ASSERT_EQ(0, insert(*db, "plain", row));
    }
  }
  const CompareOp ops[] = {CompareOp::kEqual,     CompareOp::kLess,         CompareOp::kGreater,
                           CompareOp::kLessEqual, CompareOp::kGreaterEqual, CompareOp::kNotEqual};
  for (int q = 0; q < 400; ++q) {
    RowFilter f;
    int32_t root = -1;
    const int terms = 1 + int(random() % 3);
    std::string text;
    for (int i = 0; i < terms; ++i) {
      const char* col = random() % 2 ? "a" : "b";
      const CompareOp op = ops[random() % 6];
      const std::string lit = std::to_string((int(random() % 60) - 30) / 2.0);
      const int32_t c = f.addComparison(op, col, lit);
      root = root < 0 ? c : f.addLogical(CompareOp::kAnd, c, root);
      text += std::string(col) + " " + std::to_string(int(op)) + " " + lit + "; ";
    }
    f.setRoot(root);
    std::vector<std::string> keyed = rows(*db, "k", f);
    std::vector<std::string> scanned = rows(*db, "plain", f);
    std::sort(keyed.begin(), keyed.end());
    std::sort(scanned.begin(), scanned.end());
    ASSERT_EQ(scanned, keyed) << text;
  }
}

}  // namespace
}  // namespace quil::db::test
