/*
 * Turns one statement text into a Statement by recursive descent over Lexer tokens, with one token
 * of lookahead through peek. parseStatement clears both outputs and hands the text to
 * Parser::statement, which dispatches on the first keyword to select, createTable, alterTable,
 * insert, update or remove. Each of these fills its part of the Statement, and end() then refuses
 * any leftover token. Every failure goes through fail, which writes the code and message into the
 * caller's SqlError and returns false. Each step returns at the first false, so the first error
 * found is the one reported.
 */
#include "sql_parser.h"

#include "database/storage/value_types.h"
#include "sql_lexer.h"

namespace quil::db::sql {
namespace {

class Parser {
 public:
  // The lexer keeps a reference to text, so text must outlive the parser; parseStatement keeps it
  // alive for the whole parse.
  Parser(const std::string& text, SqlError* error) : lexer_(text), error_(error) {}

  bool statement(Statement* out);

 private:
  // Returns false so that a caller can write return fail(...) and stop at the first error; a later
  // call would overwrite the code and message.
  bool fail(int32_t code, std::string message) {
    error_->code = code;
    error_->message = std::move(message);
    return false;
  }
  bool syntax(const char* message) { return fail(kErrorSyntax, message); }
  // Consumes the next token whether or not it matches, so after a mismatch the position is already
  // past the bad token; only the error matters then.
  bool expectKeyword(const char* keyword, const char* message) {
    return lexer_.next().isKeyword(keyword) || syntax(message);
  }
  bool expectPunctuation(const char* p, const char* message) {
    return lexer_.next().is(p) || syntax(message);
  }
  // Consumes the token only when it matches, so an optional keyword can be tried and the token
  // left for the next rule.
  bool acceptKeyword(const char* keyword) {
    if (!lexer_.peek().isKeyword(keyword)) return false;
    lexer_.next();
    return true;
  }
  bool accept(const char* p) {
    if (!lexer_.peek().is(p)) return false;
    lexer_.next();
    return true;
  }
  // Keywords are words too, so WHERE or ORDER pass this test; a rule that takes an optional name
  // after another name must exclude them itself, as the FROM alias does.
  static bool nameToken(const Token& t) {
    return (t.kind == TokenKind::kWord || t.kind == TokenKind::kBracketed) && isValidName(t.text);
  }
  bool name(std::string* out, int32_t code, const char* message) {
    const Token t = lexer_.next();
    if (!nameToken(t)) return fail(code, message);
    *out = t.text;
    return true;
  }
  // Called after a complete statement; a trailing token such as a stray ")" or a second statement
  // gives 'Unexpected text after the statement'.
  bool end() {
    if (lexer_.atEnd()) return true;
    return syntax("Unexpected text after the statement");
  }

  bool select(SelectStatement* out);
  bool selectItem(SelectItem* out);
  bool condition(Condition* out);
  bool comparison(Comparison* out);
  bool columnRef(ColumnRef* out, bool allowStar, int32_t code, const char* message);
  bool sortItems(SelectStatement* out);
  bool columnType(uint8_t* type, bool allowAll);
  bool createTable(Statement* out);
  bool alterTable(Statement* out);
  bool insert(Statement* out);
  bool update(Statement* out);
  bool remove(Statement* out);

  Lexer lexer_;
  SqlError* error_;
};

bool Parser::statement(Statement* out) {
  // first refers to the lexer's lookahead, so the branches read it before any next() call; select
  // and the other rules consume the keyword themselves.
  const Token& first = lexer_.peek();
  if (first.isKeyword("select")) {
    out->kind = StatementKind::kSelect;
    return select(&out->select) && end();
  }
  if (first.isKeyword("commit") || first.isKeyword("rollback")) {
    // The kind is chosen before next() because first refers to the lookahead slot that next() may
    // replace.
    out->kind = first.isKeyword("commit") ? StatementKind::kCommit : StatementKind::kRollback;
    lexer_.next();
    return end();
  }
  if (first.isKeyword("create")) return createTable(out) && end();
  if (first.isKeyword("alter")) return alterTable(out) && end();
  if (first.isKeyword("insert")) return insert(out) && end();
  if (first.isKeyword("update")) return update(out) && end();
  if (first.isKeyword("delete")) return remove(out) && end();
  // Only a text that is empty or holds nothing but separator bytes reaches kEnd here; any other
  // unrecognised first token is an unknown statement.
  if (first.kind == TokenKind::kEnd) return syntax("Empty statement");
  return syntax("Unknown statement");
}

// Accepts name, table.name and, when allowStar is set, * and table.*; * arrives as a word token
// with text "*". Example: "t.*" gives table "t" and column "*", while "x" gives an empty table and
// column "x". The table part is always set or cleared, so a reused ColumnRef keeps nothing old.
bool Parser::columnRef(ColumnRef* out, bool allowStar, int32_t code, const char* message) {
  const Token first = lexer_.next();
  const bool star = allowStar && first.kind == TokenKind::kWord && first.text == "*";
  if (!star && !nameToken(first)) return fail(code, message);
  if (!star && accept(".")) {
    out->table = first.text;
    const Token second = lexer_.next();
    if (allowStar && second.kind == TokenKind::kWord && second.text == "*") {
      out->column = "*";
      return true;
    }
    if (!nameToken(second)) return fail(code, message);
    out->column = second.text;
    return true;
  }
  out->table.clear();
  out->column = first.text;
  return true;
}

// An item is an aggregate call or a column reference; telling them apart needs two tokens, because
// count alone is an ordinary column name and only count followed by "(" is the function.
bool Parser::selectItem(SelectItem* out) {
  const Token& t = lexer_.peek();
  if (t.kind == TokenKind::kWord && t.text != "*") {
    // A word followed by "(" names a function.
    Lexer probe = lexer_;
    // probe is a copy with its own position, so reading ahead on it leaves lexer_ untouched;
    // lexer_ consumes the name and "(" only once the call form is certain.
    probe.next();
    if (probe.peek().is("(")) {
      const Token function = lexer_.next();
      // Consumes the "(" already seen through the probe.
      lexer_.next();
      if (function.isKeyword("count"))
        out->aggregate = Aggregate::kCount;
      else if (function.isKeyword("avg"))
        out->aggregate = Aggregate::kAvg;
      else if (function.isKeyword("sum"))
        out->aggregate = Aggregate::kSum;
      else if (function.isKeyword("min"))
        out->aggregate = Aggregate::kMin;
      else if (function.isKeyword("max"))
        out->aggregate = Aggregate::kMax;
      else
        return fail(kErrorInvalidName, "Unsupported SELECT function");
      // COUNT takes only *, as a word token; the other aggregates take a plain column, with *
      // refused because allowStar is false.
      if (out->aggregate == Aggregate::kCount) {
        const Token arg = lexer_.next();
        if (arg.kind != TokenKind::kWord || arg.text != "*")
          return fail(kErrorInvalidName, "Only COUNT(*) supported");
        out->column.column = "*";
      } else if (!columnRef(&out->column, false, kErrorInvalidName, "Invalid column/table name")) {
        return false;
      }
      return expectPunctuation(")", "Expected ')'");
    }
  }
  return columnRef(&out->column, true, kErrorInvalidName, "Invalid column/table name");
}

bool Parser::select(SelectStatement* out) {
  // SELECT is read again here because statement only peeked at it.
  if (!lexer_.next().isKeyword("select")) return syntax("Expected 'SELECT'");
  do {
    SelectItem item;
    if (!selectItem(&item)) return false;
    out->items.push_back(std::move(item));
  } while (accept(","));
  if (!expectKeyword("from", "Expecting 'FROM'")) return false;
  do {
    FromItem from;
    if (!name(&from.table, kErrorInvalidName, "Invalid table name")) return false;
    // A name after the table is an alias unless it is WHERE, ORDER or GROUP; without one the alias
    // is the table name, so qualified columns can always be matched against the alias. Example:
    // "FROM orders o" gives alias "o", and "FROM orders WHERE" gives alias "orders".
    const Token& next = lexer_.peek();
    if (nameToken(next) && !next.isKeyword("where") && !next.isKeyword("order") &&
        !next.isKeyword("group")) {
      from.alias = lexer_.next().text;
    } else {
      from.alias = from.table;
    }
    out->from.push_back(std::move(from));
  } while (accept(","));
  // The condition is optional; when WHERE is present, a failing condition stops the parse.
  if (acceptKeyword("where") && !condition(&out->where)) return false;
  if (acceptKeyword("order")) {
    if (!expectKeyword("by", "Expecting 'BY'") || !sortItems(out)) return false;
    // A GROUP after ORDER BY gets this message instead of the generic trailing-text error from
    // end().
    if (lexer_.peek().isKeyword("group"))
      return fail(kErrorInvalidName, "ORDER BY can't be used in conjunction with GROUP BY");
  } else if (acceptKeyword("group")) {
    if (!expectKeyword("by", "Expecting 'BY'")) return false;
    out->hasGroupBy = true;
    if (!columnRef(&out->groupBy, false, kErrorInvalidName, "Invalid GROUP BY column"))
      return false;
    // Only one GROUP BY column is kept; a comma after it is refused here rather than left for
    // end().
    if (lexer_.peek().is(","))
      return fail(kErrorInvalidName, "Only single GROUP BY columns currently supported");
    if (lexer_.peek().isKeyword("order"))
      return fail(kErrorInvalidName, "ORDER BY can't be used in conjunction with GROUP BY");
  }
  return true;
}

// Each item is a 1-based position among the SELECT items or a column reference, optionally
// followed by DESC or ASC.
bool Parser::sortItems(SelectStatement* out) {
  do {
    // The first item's column error names ORDER BY; later items reuse the index message.
    const char* message = out->orderBy.empty() ? "Invalid ORDER BY column" : "Invalid column index";
    SortItem item;
    const Token& t = lexer_.peek();
    if (t.kind == TokenKind::kNumber) {
      const Token number = lexer_.next();
      int64_t index = 0;
      // Any byte other than a digit fails, so number tokens such as "-1" or "2.5" are refused.
      // Checking index > 100000 before multiplying keeps the value below about a million, far
      // inside int64_t.
      for (char c : number.text) {
        if (c < '0' || c > '9' || index > 100000)
          return fail(kErrorInvalidName, "Invalid column index");
        index = index * 10 + (c - '0');
      }
      // The bound is the count of SELECT items as written, before * is expanded; the stored index
      // is zero-based, so ORDER BY 2 stores 1.
      if (index < 1 || index > int64_t(out->items.size()))
        return fail(kErrorInvalidName, "Invalid column index");
      item.index = int32_t(index - 1);
    } else if (!columnRef(&item.column, false, kErrorInvalidName, message)) {
      return false;
    }
    if (acceptKeyword("desc"))
      item.descending = true;
    else
      acceptKeyword("asc");
    out->orderBy.push_back(std::move(item));
  } while (accept(","));
  return true;
}

bool Parser::comparison(Comparison* out) {
  if (!columnRef(&out->left, false, kErrorInvalidName, "Invalid column/table identifier"))
    return false;
  const Token op = lexer_.next();
  if (op.is("="))
    out->op = CompareOp::kEqual;
  else if (op.is("<"))
    out->op = CompareOp::kLess;
  else if (op.is(">"))
    out->op = CompareOp::kGreater;
  else if (op.is("<="))
    out->op = CompareOp::kLessEqual;
  else if (op.is(">="))
    out->op = CompareOp::kGreaterEqual;
  else if (op.is("<>"))
    out->op = CompareOp::kNotEqual;
  else if (op.isKeyword("like"))
    out->op = CompareOp::kLike;
  else if (op.isKeyword("not")) {
    if (!lexer_.next().isKeyword("like")) return fail(kErrorInvalidName, "Invalid operator");
    out->op = CompareOp::kNotLike;
  } else if (op.isKeyword("is")) {
    // IS [NOT] NULL has no right side, so it returns without reading a value.
    out->op = acceptKeyword("not") ? CompareOp::kIsNotNull : CompareOp::kIsNull;
    return expectKeyword("null", "Expecting 'NULL'");
  } else {
    return fail(kErrorInvalidName, "Invalid operator");
  }
  // The next token decides the right side: a quoted string keeps its unquoted text for either
  // quote mark, a valid name becomes a column reference with rightIsColumn set, and anything else,
  // such as a number, keeps its raw text. Example: a < -3.5 stores literal "-3.5".
  const Token& right = lexer_.peek();
  // End of text or punctuation, as in "a = )" or "a =" at the end, cannot be a value.
  if (right.kind == TokenKind::kEnd || right.kind == TokenKind::kPunctuation)
    return syntax("Expecting a value");
  if (right.kind == TokenKind::kString) {
    out->literal = lexer_.next().text;
    return true;
  }
  if (nameToken(right)) {
    out->rightIsColumn = true;
    return columnRef(&out->right, false, kErrorInvalidName, "Invalid column/table identifier");
  }
  out->literal = lexer_.next().raw;
  return true;
}

// Reads comparisons joined by AND or OR into flat lists: terms ends with one more entry than
// connectors, and connector i joins term i to term i+1. No precedence is applied here.
bool Parser::condition(Condition* out) {
  for (;;) {
    Comparison c;
    if (!comparison(&c)) return false;
    out->terms.push_back(std::move(c));
    if (acceptKeyword("and"))
      out->connectors.push_back(CompareOp::kAnd);
    else if (acceptKeyword("or"))
      out->connectors.push_back(CompareOp::kOr);
    else
      return true;
  }
}

// allowAll is false for ALTER TABLE, where BOOLEAN, LONG VARCHAR and LONG VARBINARY fall through
// to 'Expecting field type'.
bool Parser::columnType(uint8_t* type, bool allowAll) {
  const Token t = lexer_.next();
  if (t.isKeyword("smallint"))
    *type = kSmallIntValue;
  else if (t.isKeyword("integer"))
    *type = kIntegerValue;
  else if (t.isKeyword("float"))
    *type = kFloatValue;
  else if (t.isKeyword("double"))
    *type = kDoubleValue;
  else if (t.isKeyword("date"))
    *type = kDateValue;
  else if (t.isKeyword("time"))
    *type = kTimeValue;
  else if (t.isKeyword("timestamp"))
    *type = kTimestampValue;
  else if (allowAll && t.isKeyword("boolean"))
    *type = kBooleanValue;
  else if (t.isKeyword("char") || t.isKeyword("character") || t.isKeyword("varchar")) {
    *type = kTextValue;
    // The length in CHAR(n) is optional and must be all digits, so CHAR(10) passes and CHAR(1.5)
    // fails; it is checked but not stored in type.
    if (accept("(")) {
      const Token length = lexer_.next();
      if (length.kind != TokenKind::kNumber ||
          length.text.find_first_not_of("0123456789") != std::string::npos)
        return fail(kErrorInvalidName, "Invalid field constraint");
      return expectPunctuation(")", "Expecting ')'");
    }
  } else if (allowAll && t.isKeyword("long")) {
    const Token second = lexer_.next();
    if (second.isKeyword("varchar"))
      *type = kLongTextValue;
    else if (second.isKeyword("varbinary"))
      *type = kLongBinaryValue;
    else
      return syntax("Expecting field type");
  } else {
    return syntax("Expecting field type");
  }
  return true;
}

bool Parser::createTable(Statement* out) {
  out->kind = StatementKind::kCreateTable;
  // Consumes CREATE, which statement only peeked at.
  lexer_.next();
  if (!expectKeyword("table", "Expecting 'TABLE'")) return false;
  if (!name(&out->table, kErrorInvalidName, "Invalid table name")) return false;
  if (!expectPunctuation("(", "Expecting '('")) return false;
  // Entries are column definitions or PRIMARY KEY lists, separated by commas and closed by ")".
  for (;;) {
    if (acceptKeyword("primary")) {
      if (!expectKeyword("key", "Expecting 'KEY'") || !expectPunctuation("(", "Expecting '('"))
        return false;
      do {
        std::string column;
        if (!name(&column, kErrorInvalidName, "Invalid column")) return false;
        size_t position = 0;
        // Key columns are looked up among the columns defined so far, so PRIMARY KEY must follow
        // its columns. Example: (a INTEGER, b TIME, PRIMARY KEY (b)) stores key position 1, while
        // a key list naming a column defined later fails with 'Invalid column'.
        while (position < out->columns.size() && !equalNames(out->columns[position].name, column))
          ++position;
        if (position == out->columns.size()) return fail(kErrorInvalidName, "Invalid column");
        // Key positions above 255 are refused.
        if (position >= 256) return fail(kErrorInvalidName, "Too many columns");
        out->keyPositions.push_back(uint32_t(position));
      } while (accept(","));
      if (!expectPunctuation(")", "Expecting ')'")) return false;
    } else {
      ColumnDefinition column;
      if (!name(&column.name, kErrorInvalidName, "Invalid column name") ||
          !columnType(&column.type, true))
        return false;
      // Only NOT NULL is recognised after a type; a column without it keeps the ColumnDefinition
      // default for nullable.
      if (acceptKeyword("not")) {
        if (!expectKeyword("null", "Expecting 'NULL'")) return false;
        column.nullable = false;
      }
      out->columns.push_back(std::move(column));
    }
    const Token separator = lexer_.next();
    if (separator.is(")")) break;
    if (!separator.is(",")) return syntax("Expecting ',' or ')'");
  }
  if (out->columns.empty())
    return fail(kErrorUnknownColumn, "CREATE TABLE requires at least one column defined");
  return true;
}

bool Parser::alterTable(Statement* out) {
  out->kind = StatementKind::kAlterTable;
  lexer_.next();
  if (!expectKeyword("table", "Expecting 'TABLE'")) return false;
  if (!name(&out->table, kErrorInvalidName, "Invalid table name")) return false;
  if (!expectKeyword("add", "Expecting 'ADD'")) return false;
  // COLUMN is optional, so ADD c INTEGER and ADD COLUMN c INTEGER parse the same; one column is
  // added per statement.
  acceptKeyword("column");
  ColumnDefinition column;
  if (!name(&column.name, kErrorInvalidName, "Invalid column name") ||
      !columnType(&column.type, false))
    return false;
  if (acceptKeyword("not")) {
    if (!expectKeyword("null", "Expecting 'NULL'")) return false;
    column.nullable = false;
  }
  out->columns.push_back(std::move(column));
  return true;
}

bool Parser::insert(Statement* out) {
  out->kind = StatementKind::kInsert;
  lexer_.next();
  if (!expectKeyword("into", "Expecting 'INTO'")) return false;
  if (!name(&out->table, kErrorInvalidName, "Invalid table name")) return false;
  if (!expectPunctuation("(", "Expecting '('")) return false;
  std::vector<std::string> columns;
  do {
    std::string column;
    if (!name(&column, kErrorInvalidName, "Invalid column name")) return false;
    columns.push_back(std::move(column));
  } while (accept(","));
  if (!expectPunctuation(")", "Expecting ')'")) return false;
  if (!expectKeyword("values", "Expecting 'VALUES'") || !expectPunctuation("(", "Expecting '('"))
    return false;
  std::vector<std::string> values;
  do {
    const Token value = lexer_.next();
    if (value.kind == TokenKind::kEnd || value.kind == TokenKind::kPunctuation)
      return syntax("Expecting a value");
    // Single-quoted strings are stored unquoted, while double-quoted strings, numbers and words
    // keep their raw form, quotes included. Example: VALUES (1, 'x', "y") stores 1, x and "y".
    values.push_back(value.kind == TokenKind::kString && value.quote == '\'' ? value.text
                                                                             : value.raw);
  } while (accept(","));
  if (!expectPunctuation(")", "Expecting ')'")) return false;
  // Counts are compared only after both lists parse, so a syntax error inside VALUES is reported
  // before a count mismatch.
  if (columns.size() != values.size())
    return fail(kErrorMismatchedInsert, "Mismatched INSERT columns");
  // Pairs follow the order of the column list: (a, b) VALUES (1, 'x') gives a=1 and b=x.
  for (size_t i = 0; i < columns.size(); ++i) out->assignments.emplace_back(columns[i], values[i]);
  return true;
}

bool Parser::update(Statement* out) {
  out->kind = StatementKind::kUpdate;
  lexer_.next();
  if (!name(&out->table, kErrorInvalidName, "Invalid table name")) return false;
  if (!expectKeyword("set", "Expecting 'SET'")) return false;
  do {
    std::string column;
    if (!name(&column, kErrorInvalidName, "Invalid column name")) return false;
    if (!expectPunctuation("=", "Expecting '='")) return false;
    const Token value = lexer_.next();
    if (value.kind == TokenKind::kEnd || value.kind == TokenKind::kPunctuation)
      return syntax("Expecting a value");
    // Values follow the same quoting rule as INSERT.
    out->assignments.emplace_back(
        column, value.kind == TokenKind::kString && value.quote == '\'' ? value.text : value.raw);
  } while (accept(","));
  // The WHERE condition ends the statement; statement then calls end() for any leftover text.
  if (acceptKeyword("where")) return condition(&out->where);
  return true;
}

bool Parser::remove(Statement* out) {
  out->kind = StatementKind::kDelete;
  lexer_.next();
  if (!expectKeyword("from", "Expecting 'FROM'")) return false;
  if (!name(&out->table, kErrorInvalidName, "Invalid table name")) return false;
  // Without WHERE, where keeps the empty state set by parseStatement.
  if (acceptKeyword("where")) return condition(&out->where);
  return true;
}

}  // namespace

// Both outputs are reset first, so nothing from an earlier call survives and a successful parse
// leaves error at its default.
bool parseStatement(const std::string& text, Statement* out, SqlError* error) {
  *out = Statement();
  *error = SqlError();
  Parser parser(text, error);
  return parser.statement(out);
}

}  // namespace quil::db::sql
