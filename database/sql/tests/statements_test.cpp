// Statements other than SELECT, and the conditions of UPDATE and DELETE:
// what they change and the errors they report.
#include "sql_test_support.h"

namespace quil::db::sql::test {
namespace {

// Each test starts from three rows in [my table]: (Ann, 1, 1, 0.1), (bob, 2, 5, 2.5) and (missing,
// 3, 3, missing), with n the primary key and not null.
class Statements : public ::testing::Test {
 protected:
  void SetUp() override {
    f.run(
        {"create table [my table] ([first name] varchar, n integer not null, m integer, d double, "
         "primary key (n))",
         "insert into [my table] ([first name], n, m, d) values ('Ann', 1, 1, 0.1)",
         "insert into [my table] ([first name], n, m, d) values ('bob', 2, 5, 2.5)",
         "insert into [my table] (n, m) values (3, 3)"});
  }
  SqlFixture f;
};

TEST_F(Statements, BracketedNamesAndColumnsOnTheRight) {
  // 'ann' finds 'Ann' because texts compare ignoring case.
  EXPECT_EQ(std::vector<std::string>{"1"},
            f.query("select n from [my table] where [first name] = 'ann'"));
  // A valid name on the right is a column of the row, compared row by row.
  EXPECT_EQ((std::vector<std::string>{"1", "3"}), f.query("select n from [my table] where n = m"));
  // Only row 2 has m > n (5 > 2); rows 1 and 3 have m = n.
  EXPECT_EQ((std::vector<std::string>{"2"}), f.query("select n from [my table] where m > n"));
  EXPECT_EQ((std::vector<std::string>{"error 206 Unknown column: abc"}),
            f.query("select n from [my table] where n = abc"));
}

// Each case must fail with exactly its code and message, and afterwards the table must still hold
// its three rows.
TEST_F(Statements, UpdateAndDeleteReportUnknownNames) {
  const struct {
    const char* sql;
    int32_t code;
    const char* message;
  } cases[] = {
      {"delete from nosuch", 202, "Invalid table nosuch"},
      {"delete from [my table] where zz = 1", 206, "Unknown column: zz"},
      {"update nosuch set n = 1", 202, "Invalid table nosuch"},
      {"update [my table] set zz = 1", 201, "Invalid column name"},
      {"update [my table] set m = 1 where zz = 1", 206, "Unknown column: zz"},
      {"update [my table] set n = 2 where n = 1", 2005, "Update failed: primary key violation"},
      {"insert into [my table] (m) values (1)", 2003, "NotNull column violation"},
      {"insert into nosuch (m) values (1)", 2003, "Unknown table nosuch"},
      {"create table [my table] (x integer)", 2000,
       "Unable to create my table because it already exists"},
      {"create table u (x integer, X integer)", 2003, "Duplicate column name X"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(f.session->execute(c.sql)) << c.sql;
    EXPECT_EQ(c.code, f.session->error().code) << c.sql;
    EXPECT_EQ(c.message, f.session->error().message) << c.sql;
  }
  EXPECT_EQ(3u, f.query("select n from [my table]").size());
}

TEST_F(Statements, UpdateDeleteAlterCommitRollback) {
  // The commit sets the point the later rollback returns to. The update matches only n = 2, since
  // row 3 has m = 3, and the doubled quote stores it's.
  f.run({"commit", "update [my table] set m = 7, [first name] = 'it''s' where n >= 2 and m <> 3",
         "delete from [my table] where n = 3"});
  EXPECT_EQ((std::vector<std::string>{"Ann|1|1", "it's|2|7"}),
            f.query("select [first name], n, m from [my table]"));
  // Rollback undoes both the update and the delete.
  f.run({"rollback"});
  EXPECT_EQ((std::vector<std::string>{"Ann|1|1", "bob|2|5", "-|3|3"}),
            f.query("select [first name], n, m from [my table]"));
  f.run({"alter table [my table] add column day date",
         "update [my table] set day = '2001-02-03 10:00:00' where n = 1",
         "create table c (t time, x char)",
         "insert into c (t, x) values ('2001-02-03 10:30:00', \"q\")"});
  // The date shows without leading zeros and without its time, and the rows never given a day show
  // missing.
  EXPECT_EQ((std::vector<std::string>{"2001-2-3", "-", "-"}),
            f.query("select day from [my table]"));
  // A double-quoted value is passed on as written, quotes and all.
  EXPECT_EQ((std::vector<std::string>{"10:30:0|\"q\""}), f.query("select * from c"));
  // A date written with slashes is refused with code 2003.
  EXPECT_FALSE(f.session->execute("update [my table] set day = '2001/02/03'"));
  EXPECT_EQ(2003, f.session->error().code);
}

TEST_F(Statements, ComparisonsFollowTheColumnType) {
  // The integer column compares with a double: 1 and 2 are below 2.5.
  EXPECT_EQ((std::vector<std::string>{"1", "2"}),
            f.query("select n from [my table] where n < 2.5"));
  // Row 1 drops out because 'Ann' equals 'ANN' ignoring case; row 3, with no name, comes in
  // through the OR.
  EXPECT_EQ(
      (std::vector<std::string>{"2", "3"}),
      f.query("select n from [my table] where [first name] <> 'ANN' or [first name] is null"));
  // Row 3, with no name, is not returned by NOT LIKE.
  EXPECT_EQ((std::vector<std::string>{"2"}),
            f.query("select n from [my table] where [first name] not like 'A%'"));
  // LIKE on an integer column matches no row, not even n = 1 against '1'.
  EXPECT_EQ((std::vector<std::string>{}), f.query("select n from [my table] where n like '1'"));
  // The stored 0.1 and the written 0.1 compare equal.
  EXPECT_EQ((std::vector<std::string>{"1"}), f.query("select n from [my table] where d = 0.1"));
  // a = 1 or b = 2 and c = 3 groups as a = 1 or (b = 2 and c = 3).
  EXPECT_EQ((std::vector<std::string>{"1", "3"}),
            f.query("select n from [my table] where n = 1 or m = 3 and n = 3"));
  // Groups as (n = 1 and m = 3) or n = 1, so only row 1 is returned, through the second part.
  EXPECT_EQ((std::vector<std::string>{"1"}),
            f.query("select n from [my table] where n = 1 and m = 3 or n = 1"));
}

}  // namespace
}  // namespace quil::db::sql::test
