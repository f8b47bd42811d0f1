/*
 * Gives each test a fresh database in memory with an SQL session on it. It offers two helpers:
 * run, which records a fatal failure at the first statement that fails, and query, which renders a
 * SELECT's rows, or its error, as lines of text to compare.
 */
#include "sql_test_support.h"

namespace quil::db::sql::test {

SqlFixture::SqlFixture() {
  EXPECT_EQ(StorageError::kNone, TableDatabase::create(fs, "test.db", &db));
  session = std::make_unique<SqlSession>(*db);
}

void SqlFixture::run(const std::vector<std::string>& statements) {
  for (const std::string& s : statements)
    ASSERT_TRUE(session->execute(s))
        << s << ": " << session->error().code << " " << session->error().message;
}

std::vector<std::string> SqlFixture::query(const std::string& text) {
  ResultSet result;
  // A failed SELECT becomes a one-line result, so errors are compared just like rows.
  if (!session->select(text, &result))
    return {"error " + std::to_string(session->error().code) + " " + session->error().message};
  std::vector<std::string> out;
  for (const auto& row : result.rows) {
    std::string line;
    for (size_t i = 0; i < row.size(); ++i) {
      if (i) line += "|";
      line += row[i].missing() ? "-" : valueText(row[i]);
    }
    out.push_back(line);
  }
  return out;
}

}  // namespace quil::db::sql::test
