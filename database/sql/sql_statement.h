// Parsed statements of the SQL dialect, before they meet the tables.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "database/tables/comparison.h"
#include "database/tables/schema.h"

namespace quil::db::sql {

// A column as written: an optional table qualifier (a table name or alias)
// and the column's name.
struct ColumnRef {
  std::string table;
  std::string column;
  std::string written() const { return table.empty() ? column : table + "." + column; }
};

// One comparison of a condition: a column on the left; on the right a
// literal text or another column (absent for IS NULL and IS NOT NULL).
struct Comparison {
  CompareOp op = CompareOp::kEqual;
  ColumnRef left;
  bool rightIsColumn = false;
  ColumnRef right;
  std::string literal;
};

// comparison { (AND | OR) comparison }, grouped to the right: a AND b OR c
// is a AND (b OR c). connectors[i] joins terms[i] to what follows it.
struct Condition {
  std::vector<Comparison> terms;
  std::vector<CompareOp> connectors;
  bool empty() const { return terms.empty(); }
};

enum class Aggregate : uint8_t { kNone = 0, kCount = 1, kAvg = 2, kSum = 3, kMin = 4, kMax = 5 };

struct SelectItem {
  Aggregate aggregate = Aggregate::kNone;
  ColumnRef column;  // column "*" for * and t.*, and for COUNT(*)
};

struct FromItem {
  std::string table;
  std::string alias;  // the table's name when none is given
};

struct SortItem {
  int32_t index = -1;  // a result column counted from 0, or -1 for a column
  ColumnRef column;
  bool descending = false;
};

struct SelectStatement {
  std::vector<SelectItem> items;
  std::vector<FromItem> from;
  Condition where;
  std::vector<SortItem> orderBy;
  bool hasGroupBy = false;
  ColumnRef groupBy;
};

enum class StatementKind {
  kSelect,
  kCreateTable,
  kAlterTable,
  kInsert,
  kUpdate,
  kDelete,
  kCommit,
  kRollback
};

struct Statement {
  StatementKind kind = StatementKind::kSelect;
  SelectStatement select;
  std::string table;                      // every statement but SELECT, COMMIT, ROLLBACK
  std::vector<ColumnDefinition> columns;  // CREATE TABLE, ALTER TABLE (one)
  std::vector<uint32_t> keyPositions;     // CREATE TABLE
  std::vector<std::pair<std::string, std::string>>
      assignments;  // INSERT (column, value), UPDATE SET
  Condition where;  // UPDATE, DELETE
};

}  // namespace quil::db::sql
