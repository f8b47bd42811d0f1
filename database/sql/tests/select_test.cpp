// SELECT: items and their names, joins, sorting, grouping and aggregates.
#include "sql_test_support.h"

namespace quil::db::sql::test {
namespace {

class Select : public ::testing::Test {
 protected:
  void SetUp() override {
    f.run({"create table a (id integer, x integer, zeta varchar, alpha varchar, primary key (id))",
           "create table b (id integer, aid integer, y double, primary key (id))",
           "insert into a (id, x, zeta, alpha) values (1, 10, 'z1', 'p')",
           "insert into a (id, x, zeta, alpha) values (2, 20, 'z2', 'P')",
           "insert into a (id, x, alpha) values (3, 10, 'q')",
           "insert into b (id, aid, y) values (1, 1, 0.1)",
           "insert into b (id, aid, y) values (2, 1, 0.30000000000000004)",
           "insert into b (id, aid) values (3, 3)", "insert into b (id, aid, y) values (4, 9, 1)"});
  }
  std::vector<std::string> names(const std::string& sql) {
    ResultSet r;
    EXPECT_TRUE(f.session->select(sql, &r)) << f.session->error().message;
    return r.columns;
  }
  SqlFixture f;
};

TEST_F(Select, StarListsColumnsInNameOrderAndNamesFollowQualifiers) {
  EXPECT_EQ((std::vector<std::string>{"alpha", "id", "x", "zeta"}), names("select * from a"));
  EXPECT_EQ((std::vector<std::string>{"a.x", "zeta", "count(*)"}),
            names("select a.x, zeta, count(*) from a"));
  EXPECT_EQ((std::vector<std::string>{"error 205 Ambiguous column reference: id"}),
            f.query("select id from a, b"));
  EXPECT_EQ((std::vector<std::string>{"error 206 Unknown column: c.id"}),
            f.query("select c.id from a, b"));
  EXPECT_EQ((std::vector<std::string>{"error 202 Invalid table c"}), f.query("select id from c"));
}

TEST_F(Select, JoinsEvaluateTheWholeConditionOnEveryRow) {
  EXPECT_EQ((std::vector<std::string>{"1|1", "1|2", "3|3"}),
            f.query("select a.id, b.id from a, b where b.aid = a.id"));
  // Not the cross product: each joined row must pass the OR.
  EXPECT_EQ((std::vector<std::string>{"1|1", "1|2", "1|3", "1|4", "2|1", "3|1"}),
            f.query("select a.id, b.id from a, b where a.id = 1 or b.id = 1"));
  // Doubles pass between levels with every bit.
  EXPECT_EQ((std::vector<std::string>{"2|2"}),
            f.query("select b.id, c.id from b, b c where c.y = b.y and b.y > 0.3 and c.y < 0.9"));
  EXPECT_EQ(
      (std::vector<std::string>{"3|2|4", "3|3|4"}),
      f.query(
          "select a.id, b.id, c.id from a, b, b c where a.id = 3 and b.aid <= a.id and b.id >= 2 "
          "and c.y = 1"));
}

TEST_F(Select, SortingIsATotalOrderWithMissingValuesFirst) {
  EXPECT_EQ((std::vector<std::string>{"-", "0.1", "0.30000000000000004", "1"}),
            f.query("select y from b order by y"));
  EXPECT_EQ((std::vector<std::string>{"1", "0.30000000000000004", "0.1", "-"}),
            f.query("select y from b order by 1 desc"));
  // Ties follow all columns: x = 10 twice, broken by id.
  EXPECT_EQ((std::vector<std::string>{"10|1", "10|3", "20|2"}),
            f.query("select x, id from a order by x"));
  // Sorted by a column that is not shown; texts through the collation.
  // "P" sorts before "p", and both before "q".
  EXPECT_EQ((std::vector<std::string>{"2", "1", "3"}), f.query("select id from a order by alpha"));
  EXPECT_EQ((std::vector<std::string>{"3", "1", "2"}),
            f.query("select id from a order by alpha desc"));
}

TEST_F(Select, GroupingAndAggregates) {
  EXPECT_EQ((std::vector<std::string>{"10|2|4|10|10|10", "20|1|2|20|20|20"}),
            f.query("select x, count(*), sum(id), min(x), max(x), avg(x) from a group by x"));
  // AVG counts only the rows with a value; MIN starts from the first value.
  EXPECT_EQ((std::vector<std::string>{"1|2|0.2|0.1", "3|1|0|0", "9|1|1|1"}),
            f.query("select aid, count(*), avg(y), min(y) from b group by aid"));
  EXPECT_EQ((std::vector<std::string>{"4|1.4"}), f.query("select count(*), sum(y) from b"));
  // An aggregate over no rows gives no row.
  EXPECT_EQ((std::vector<std::string>{}), f.query("select count(*) from b where id > 100"));
  EXPECT_EQ((std::vector<std::string>{"10", "20"}), f.query("select x from a group by x"));
}

}  // namespace
}  // namespace quil::db::sql::test
