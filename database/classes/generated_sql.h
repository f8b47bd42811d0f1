// The SQL text the database classes generate for engines that take only
// SQL: row updates by identity and record inserts. Every name is bracketed
// and every value quoted, so no name or value can change the statement.
#pragma once
#include <string>
#include <vector>

namespace quil::db {

// "[name]" with every "]" in the name doubled.
std::string bracketedName(const std::string& name);
// "'text'" with every "'" in the text doubled.
std::string quotedText(const std::string& text);

// One cursor edit as an engine identified it: "table!column", the condition
// that selects exactly the row, and the new text.
struct IdentifiedEdit {
  std::string identity;
  std::string condition;
  std::string text;
};

// The UPDATE statements for a list of edits: one per table (ignoring case)
// and condition, assignments joined by ", " in list order. False, with no
// statements, when an edit has no column in its identity or an empty
// condition: an UPDATE without a condition would change every row.
bool updateStatements(const std::vector<IdentifiedEdit>& edits, std::vector<std::string>* out);

struct InsertEntry {
  std::string column;
  std::string value;
};

// "INSERT INTO [table] ([a], [b]) VALUES ('1', 'x')"; every value quoted
// whatever its type hint (the engine converts quoted texts for numeric
// columns).
std::string insertStatement(const std::string& table, const std::vector<InsertEntry>& entries);

}  // namespace quil::db
