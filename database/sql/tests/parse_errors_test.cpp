// Every malformed statement is refused with its code and a message, and
// nothing runs.
#include "sql_test_support.h"

namespace quil::db::sql::test {
namespace {

// Table t, with integer key a and text b, exists for every case; statements about u name a table
// that is never created.
TEST(ParseErrors, CodesAndMessages) {
  SqlFixture f;
  f.run({"create table t (a integer, b varchar(10), primary key (a))"});
  // Each case holds a statement, the code it must fail with, and its exact message.
  const struct {
    const char* sql;
    int32_t code;
    const char* message;
  } cases[] = {
      {"", 200, "Empty statement"},
      {"drop table t", 200, "Unknown statement"},
      {"select a from t where a = 1 extra", 200, "Unexpected text after the statement"},
      {"select a t", 200, "Expecting 'FROM'"},
      {"select a from t order a", 200, "Expecting 'BY'"},
      {"select count(a) from t", 201, "Only COUNT(*) supported"},
      {"select median(a) from t", 201, "Unsupported SELECT function"},
      {"select sum(a from t", 200, "Expected ')'"},
      {"select a from t where 1 = a", 201, "Invalid column/table identifier"},
      {"select a from t where a == 1", 200, "Expecting a value"},
      {"select a from t where a ! 1", 201, "Invalid operator"},
      {"select a from t where a not in 1", 201, "Invalid operator"},
      {"select a from t where a is nothing", 200, "Expecting 'NULL'"},
      {"select a from t where a =", 200, "Expecting a value"},
      {"select a from t order by 'x'", 201, "Invalid ORDER BY column"},
      {"select a from t order by a, 'x'", 201, "Invalid column index"},
      {"select a from t order by 2", 201, "Invalid column index"},
      {"select a from t order by 0", 201, "Invalid column index"},
      {"select a from t group by a, b", 201, "Only single GROUP BY columns currently supported"},
      {"select a from t group by 'a'", 201, "Invalid GROUP BY column"},
      {"select a from t order by a group by a", 201,
       "ORDER BY can't be used in conjunction with GROUP BY"},
      {"select a from 't'", 201, "Invalid table name"},
      {"create table u (a integer", 200, "Expecting ',' or ')'"},
      {"create table u a integer)", 200, "Expecting '('"},
      {"create table u (a blob)", 200, "Expecting field type"},
      {"create table u (a char(x))", 201, "Invalid field constraint"},
      {"create table u (a integer not nul)", 200, "Expecting 'NULL'"},
      {"create table u (a integer, primary (a))", 200, "Expecting 'KEY'"},
      {"create table u (a integer, primary key (b))", 201, "Invalid column"},
      {"create table u (primary key (a))", 201, "Invalid column"},
      {"create table u ()", 201, "Invalid column name"},
      {"alter table t add c boolean", 200, "Expecting field type"},
      {"alter table t add column c long varchar", 200, "Expecting field type"},
      {"insert t (a) values (1)", 200, "Expecting 'INTO'"},
      {"insert into t (a) (1)", 200, "Expecting 'VALUES'"},
      {"insert into t (a, b) values (1, 'x', 2)", 208, "Mismatched INSERT columns"},
      {"insert into t (a) values (1", 200, "Expecting ')'"},
      {"update t a = 1", 200, "Expecting 'SET'"},
      {"update t set a 1", 200, "Expecting '='"},
      {"delete t", 200, "Expecting 'FROM'"},
  };
  // execute is used even for SELECTs; each case must fail and leave exactly the listed code and
  // message.
  for (const auto& c : cases) {
    EXPECT_FALSE(f.session->execute(c.sql)) << c.sql;
    EXPECT_EQ(c.code, f.session->error().code) << c.sql;
    EXPECT_EQ(c.message, f.session->error().message) << c.sql;
  }
  // None of the CREATE TABLE u cases left a table behind.
  EXPECT_FALSE(f.db->findTable("u"));
  // delete from t parses, yet the select path refuses it with 200; f.query gives the failure as
  // one line holding the code and message.
  EXPECT_EQ(std::vector<std::string>{"error 200 Expected 'SELECT'"}, f.query("delete from t"));
}

// A chain of 100001 comparisons must parse and run, and 50000 open brackets must be refused with
// 201.
TEST(ParseErrors, HostileTextIsRefusedOrRunWithoutDeepRecursion) {
  SqlFixture f;
  f.run({"create table t (a integer)", "insert into t (a) values (5)"});
  std::string chain = "select a from t where a = 5";
  // i = 0 adds an OR and two of every three later terms add AND. Grouped to the right, the
  // condition reads a = 5 OR (a = 7 AND (...)), which holds for the row with 5.
  for (int i = 0; i < 100000; ++i) chain += i % 3 ? " and a > 1" : " or a = 7";
  EXPECT_EQ(std::vector<std::string>{"5"}, f.query(chain));
  EXPECT_FALSE(f.session->execute("select a from t where " + std::string(50000, '(')));
  // Only the code is checked here, not the message.
  EXPECT_EQ(201, f.session->error().code);
  // Unclosed strings and brackets run to the end of the text.
  EXPECT_FALSE(f.session->execute("insert into t (a) values ('5"));
  EXPECT_FALSE(f.session->execute("select [a from t"));
}

}  // namespace
}  // namespace quil::db::sql::test
