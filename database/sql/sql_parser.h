// The parser of the SQL dialect: one statement per text, everything after
// it refused. The grammar has no parentheses in conditions, so nothing
// nests: long AND/OR chains are read in a loop into a flat list.
#pragma once
#include <string>

#include "sql_error.h"
#include "sql_statement.h"

namespace quil::db::sql {

// Parses `text`; false with `error` set (code and message) when it is not
// a statement of the dialect.
bool parseStatement(const std::string& text, Statement* out, SqlError* error);

}  // namespace quil::db::sql
