// Carries out statements of the SQL dialect on a table database: SELECT
// gives a result set, the others change the database. Each statement first
// clears the error; the first failure ends it with a code and a message
// (nothing is partly done except the rows a DELETE or UPDATE already
// changed).
#pragma once
#include <string>
#include <vector>

#include "database/tables/table_database.h"
#include "sql_error.h"
#include "sql_statement.h"

namespace quil::db::sql {

// The rows of a SELECT, in order, with the names of their columns.
struct ResultSet {
  std::vector<std::string> columns;
  std::vector<std::vector<Value>> rows;
};

// Bounds on the work one SELECT may ask for: tables joined, and rows held
// in a result (sorting and grouping hold them all). A statement past
// either fails with 203 instead of exhausting memory.
struct SqlLimits {
  size_t maxTables = 32;
  size_t maxResultRows = size_t(1) << 22;
};

class SqlSession {
 public:
  explicit SqlSession(TableDatabase& db, SqlLimits limits = SqlLimits())
      : db_(db), limits_(limits) {}

  // Runs a statement that returns no rows (a SELECT is run and its rows
  // dropped). False when it failed.
  bool execute(const std::string& text);
  // Runs a SELECT. False when it failed.
  bool select(const std::string& text, ResultSet* out);

  const SqlError& error() const { return error_; }

 private:
  bool run(const Statement& statement);
  bool fail(int32_t code, std::string message);
  // Takes over the table layer's error after one of its operations.
  bool tableResult();
  bool createTable(const Statement& s);
  bool alterTable(const Statement& s);
  bool insert(const Statement& s);
  bool update(const Statement& s);
  bool remove(const Statement& s);
  bool runSelect(const SelectStatement& s, ResultSet* out);
  // A single table's condition as a row filter.
  bool filterFor(const std::string& table, const Condition& where, RowFilter* out);

  TableDatabase& db_;
  SqlLimits limits_;
  SqlError error_;
};

}  // namespace quil::db::sql
