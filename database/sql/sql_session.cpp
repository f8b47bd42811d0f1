/*
 * Runs parsed SQL statements against a TableDatabase and keeps the session's last error. execute
 * and select clear the session's error and the table layer's, then parse the text. A SELECT goes
 * to runSelect; every other kind goes through run to one handler per statement kind. Handlers call
 * the table database and turn its outcome into the session's result with tableResult. UPDATE and
 * DELETE first turn the WHERE condition into a RowFilter with filterFor, then walk the matching
 * rows with a TableCursor.
 */
#include "sql_session.h"

#include "database/tables/table_cursor.h"
#include "sql_lexer.h"
#include "sql_parser.h"

namespace quil::db::sql {

// Records the error and returns false, so a caller can end with return fail(...).
bool SqlSession::fail(int32_t code, std::string message) {
  error_.code = code;
  error_.message = std::move(message);
  return false;
}

bool SqlSession::tableResult() {
  // A zero code from the table layer means its last operation succeeded; any other code and its
  // message become the session's error.
  if (db_.lastErrorCode() == 0) return true;
  return fail(db_.lastErrorCode(), db_.lastErrorMessage());
}

bool SqlSession::execute(const std::string& text) {
  // Both errors are cleared first, or tableResult would report a failure left over from an earlier
  // statement.
  error_ = SqlError();
  db_.clearError();
  Statement statement;
  if (!parseStatement(text, &statement, &error_)) return false;
  if (statement.kind == StatementKind::kSelect) {
    ResultSet ignored;
    // The rows are built into a local result and dropped.
    return runSelect(statement.select, &ignored);
  }
  return run(statement);
}

bool SqlSession::select(const std::string& text, ResultSet* out) {
  // The result is emptied too, so a failing call leaves no rows from an earlier one.
  error_ = SqlError();
  db_.clearError();
  *out = ResultSet();
  Statement statement;
  if (!parseStatement(text, &statement, &error_)) return false;
  // Parse errors are reported first; a well-formed statement that is not a SELECT is refused here.
  if (statement.kind != StatementKind::kSelect) return fail(kErrorSyntax, "Expected 'SELECT'");
  return runSelect(statement.select, out);
}

bool SqlSession::run(const Statement& s) {
  switch (s.kind) {
    case StatementKind::kCommit:
      db_.commit();
      return tableResult();
    case StatementKind::kRollback:
      db_.rollback();
      return tableResult();
    case StatementKind::kCreateTable:
      return createTable(s);
    case StatementKind::kAlterTable:
      return alterTable(s);
    case StatementKind::kInsert:
      return insert(s);
    case StatementKind::kUpdate:
      return update(s);
    case StatementKind::kDelete:
      return remove(s);
    case StatementKind::kSelect:
      break;
  }
  // A SELECT never reaches run, so it falls through to the internal error.
  return fail(kErrorInternal, "Internal validation error");
}

bool SqlSession::createTable(const Statement& s) {
  db_.createTable(s.table, s.columns, s.keyPositions);
  return tableResult();
}

bool SqlSession::alterTable(const Statement& s) {
  // Relies on the parsed ALTER TABLE carrying exactly one column definition.
  db_.addColumn(s.table, s.columns.front());
  return tableResult();
}

bool SqlSession::insert(const Statement& s) {
  std::vector<ColumnInput> values;
  for (const auto& [column, text] : s.assignments) values.push_back({column, text});
  db_.insertRow(s.table, values);
  return tableResult();
}

bool SqlSession::filterFor(const std::string& table, const Condition& where, RowFilter* out) {
  *out = RowFilter();
  const TableSchema* schema = db_.findTable(table);
  if (!schema) return fail(kErrorUnknownTable, "Invalid table " + table);
  // A qualifier, when written, must name this table; whether the column itself exists is checked
  // later by binding.
  auto check = [&](const ColumnRef& ref) {
    if (!ref.table.empty() && !equalNames(ref.table, table))
      return fail(kErrorUnknownColumn, "Unknown column: " + ref.written());
    return true;
  };
  // Built from the last comparison back, so that the tree groups to the right.
  int32_t node = -1;
  // Example: terms a, b, c with connectors AND, OR give c, then OR(b, c), then AND(a, OR(b, c)).
  // An empty condition leaves the root at -1.
  for (size_t i = where.terms.size(); i-- > 0;) {
    const Comparison& c = where.terms[i];
    if (!check(c.left) || (c.rightIsColumn && !check(c.right))) return false;
    const int32_t leaf = c.rightIsColumn
                             ? out->addColumnComparison(c.op, c.left.column, c.right.column)
                             : out->addComparison(c.op, c.left.column, c.literal);
    node = node < 0 ? leaf : out->addLogical(where.connectors[i], leaf, node);
  }
  out->setRoot(node);
  std::string unknown;
  // Binding happens on a copy, so *out is returned as built; the copy only reports the first name
  // the schema lacks.
  RowFilter probe = *out;
  if (!probe.bind(*schema, &unknown))
    return fail(kErrorUnknownColumn, "Unknown column: " + unknown);
  return true;
}

bool SqlSession::update(const Statement& s) {
  RowFilter filter;
  if (!filterFor(s.table, s.where, &filter)) return false;
  // filterFor has already found the table, so schema is not null here.
  const TableSchema* schema = db_.findTable(s.table);
  std::vector<std::pair<uint8_t, std::string>> edits;
  // Every assigned name is resolved before the cursor opens, so an unknown column fails before any
  // row changes.
  for (const auto& [name, text] : s.assignments) {
    const ColumnSchema* column = schema->findColumn(name);
    if (!column) return fail(kErrorInvalidName, "Invalid column name");
    edits.emplace_back(column->number, text);
  }
  std::unique_ptr<TableCursor> cursor = db_.openTableCursor(s.table, {}, std::move(filter));
  // If the table layer recorded an error, that error is reported; otherwise tableResult returns
  // true and the internal error is set.
  if (!cursor) return tableResult() && fail(kErrorInternal, "Internal validation error");
  while (cursor->moveNext()) {
    if (!cursor->updateRow(edits)) {
      // The table layer's error is read before close(), so the refusal is what gets reported; rows
      // already updated stay changed.
      const SqlError refused{db_.lastErrorCode(), db_.lastErrorMessage()};
      cursor->close();
      error_ = refused;
      return false;
    }
  }
  const bool closed = cursor->close();
  if (!closed || cursor->lastError() != StorageError::kNone) return tableResult();
  return true;
}

bool SqlSession::remove(const Statement& s) {
  RowFilter filter;
  if (!filterFor(s.table, s.where, &filter)) return false;
  std::unique_ptr<TableCursor> cursor = db_.openTableCursor(s.table, {}, std::move(filter));
  if (!cursor) return tableResult() && fail(kErrorInternal, "Internal validation error");
  // The walk stops at the first refused delete; rows deleted before it stay deleted.
  while (cursor->moveNext())
    if (!cursor->deleteRow()) break;
  if (cursor->lastError() != StorageError::kNone) return tableResult();
  return true;
}

}  // namespace quil::db::sql
