// SELECT: binding the statement to the tables, the nested loops over the
// FROM tables, sorting, grouping and aggregates.
//
// Each level of the loops opens a table cursor whose filter holds the
// comparisons of the WHERE's AND chain that this level can decide: against
// literals, against its own columns, and against the current values of
// earlier levels (passed as values, so a double keeps every bit). Key seeks
// follow from those. The whole WHERE is then evaluated on every joined row,
// so the level filters only prune and never decide alone.
#include <algorithm>
#include <cstring>

#include "database/storage/key_encoding.h"
#include "database/tables/table_cursor.h"
#include "sql_lexer.h"
#include "sql_session.h"

namespace quil::db::sql {
namespace {

// A resolved column: level is the index of its FROM item in levels_, number is the column number
// passed to that level's cursor, and type is the schema type used to prepare literals. Level -1
// marks no source, as for COUNT(*).
struct BoundColumn {
  int32_t level = -1;
  uint8_t number = 0;
  uint8_t type = kNoValue;
  std::string name;
};

// literalText keeps the literal as written for the level filters, which take text; literal is the
// same value prepared for the left column's type and is used when the whole WHERE is evaluated per
// row.
struct BoundComparison {
  CompareOp op;
  BoundColumn left;
  bool rightIsColumn = false;
  BoundColumn right;
  std::string literalText;
  Literal literal;
};

struct OutputColumn {
  std::string name;
  Aggregate aggregate = Aggregate::kNone;
  BoundColumn source;  // level -1 for COUNT(*)
};

// from points into the SelectStatement, which must outlive the run. cursor is reopened each time
// the level is entered, with a filter built from the outer levels' current rows.
struct Level {
  const FromItem* from = nullptr;
  const TableSchema* table = nullptr;
  std::unique_ptr<TableCursor> cursor;
};

using Row = std::vector<Value>;

// The order of sorted results: the sort items (descending ones reversed),
// then every column in order, so that the order is total. Rows are sorted
// by a byte key built once per row under the same order as compareForSort,
// so that each comparison is one memcmp.
struct RowOrder {
  std::vector<std::pair<size_t, bool>> keys;  // column, descending
};

// Appends the key component of one value: a type-class byte, then bytes
// that compare like the values (numbers as order-preserving doubles, texts
// through the collation with 0x00 escaped and a 0x00 0x00 end).
void appendSortComponent(std::string& key, const Value& v, bool descending) {
  // start marks where this component begins, so the descending flag inverts only its bytes.
  const size_t start = key.size();
  // A zero byte is written as 00 01 and the text ends in 00 00, so the end sorts below any
  // continuation: "a" gives c(a) 00 00 and "ab" gives c(a) c(b) ..., and the shorter one comes
  // first even when c(b) is zero, since 00 01 exceeds 00 00.
  auto escaped = [&](const std::string& bytes, bool collate) {
    for (unsigned char c : bytes) {
      const uint8_t b = collate ? kCollation[c] : c;
      key.push_back(char(b));
      if (b == 0) key.push_back(char(1));
    }
    key.push_back(char(0));
    key.push_back(char(0));
  };
  // The type-class bytes order missing values first, then numbers, dates, times, text, booleans
  // and anything else.
  if (v.missing()) {
    key.push_back(char(0));
  } else if (v.isNumeric()) {
    key.push_back(char(1));
    double d = v.asDouble();
    uint64_t bits;
    // NaN, the only value unequal to itself, gets all ones, above every other encoded number.
    if (d != d) {
      bits = ~uint64_t(0);
    } else {
      if (d == 0) d = 0;  // -0 sorts as 0
      std::memcpy(&bits, &d, 8);
      // Positives get the sign bit set and negatives are inverted, so a larger negative magnitude
      // lands lower. Example: 1.0 (0x3FF0...) becomes 0xBFF0... and -1.0 (0xBFF0...) becomes
      // 0x400F..., so -1 sorts below 1.
      bits = (bits >> 63) ? ~bits : bits | (uint64_t(1) << 63);
    }
    // Written most significant byte first, so byte order equals numeric order.
    for (int i = 7; i >= 0; --i) key.push_back(char(bits >> (8 * i)));
  } else if (v.type == kDateValue || v.type == kTimeValue) {
    key.push_back(char(v.type == kDateValue ? 2 : 3));
    for (uint16_t f : v.fields) {
      key.push_back(char(f >> 8));
      key.push_back(char(f));
    }
  } else if (v.isText()) {
    key.push_back(char(4));
    escaped(v.bytes, true);
  } else if (v.type == kBooleanValue) {
    key.push_back(char(5));
    key.push_back(char(v.integer ? 1 : 0));
  } else {
    key.push_back(char(6));
    escaped(v.bytes, false);
  }
  // Inverting every byte of the component, type byte included, reverses its order; fixed-width
  // numbers and the 00 00 text end keep this exact, as "a" becomes ~c(a) FF FF and then sorts
  // after "ab".
  if (descending)
    for (size_t i = start; i < key.size(); ++i) key[i] = char(~uint8_t(key[i]));
}

void sortRows(const RowOrder& order, std::vector<Row>* rows) {
  // Each key is paired with its row's index, so equal keys fall back to input position and the
  // result does not depend on std::sort being unstable.
  std::vector<std::pair<std::string, size_t>> keyed(rows->size());
  for (size_t r = 0; r < rows->size(); ++r) {
    std::string& key = keyed[r].first;
    const Row& row = (*rows)[r];
    for (const auto& [column, descending] : order.keys)
      appendSortComponent(key, row[column], descending);
    // Every column, hidden ones included, is appended ascending after the sort items, so rows that
    // tie on the sort items still have a fixed order.
    for (const Value& v : row) appendSortComponent(key, v, false);
    keyed[r].second = r;
  }
  // std::string compares bytes as unsigned char, so the key part of each pair orders like a
  // byte-wise memcmp.
  std::sort(keyed.begin(), keyed.end());
  std::vector<Row> sorted;
  sorted.reserve(rows->size());
  // Rows are moved, not copied, into their new order.
  for (auto& k : keyed) sorted.push_back(std::move((*rows)[k.second]));
  *rows = std::move(sorted);
}

// Gives the lower-case name used to label aggregate output columns, as in sum(x); kNone and any
// other value give an empty string.
const char* aggregateName(Aggregate a) {
  switch (a) {
    case Aggregate::kCount:
      return "count";
    case Aggregate::kAvg:
      return "avg";
    case Aggregate::kSum:
      return "sum";
    case Aggregate::kMin:
      return "min";
    case Aggregate::kMax:
      return "max";
    default:
      return "";
  }
}

// Runs one SELECT. run binds the FROM tables, items and WHERE, then resolves ORDER BY and GROUP BY
// to row columns, adding hidden ones. collectRows walks the nested loops, and the rows are then
// sorted, aggregated and trimmed to the visible columns. levels_, columns_, where_ and connectors_
// are shared by these steps and must be filled in that order.
class SelectRun {
 public:
  SelectRun(TableDatabase& db, const SqlLimits& limits, SqlError* error)
      : db_(db), limits_(limits), error_(error) {}
  bool run(const SelectStatement& s, ResultSet* out);

 private:
  bool fail(int32_t code, std::string message) {
    error_->code = code;
    error_->message = std::move(message);
    return false;
  }
  bool bindColumn(const ColumnRef& ref, BoundColumn* out);
  bool bindItems(const SelectStatement& s);
  bool bindWhere(const Condition& where);
  size_t sortColumn(const BoundColumn& column);
  bool openLevel(size_t level);
  bool whereHolds();
  bool evaluate(const BoundComparison& c);
  bool isConjunct(size_t term) const;
  bool collectRows();
  void aggregate(int32_t groupColumn, std::vector<Row>* rows);

  TableDatabase& db_;
  const SqlLimits& limits_;
  SqlError* error_;
  std::vector<Level> levels_;
  // The first visible_ entries are the SELECT output in item order; entries after them are hidden
  // sort or group columns.
  std::vector<OutputColumn> columns_;
  size_t visible_ = 0;
  std::vector<BoundComparison> where_;
  // connectors_[i] joins where_[i] to where_[i+1].
  std::vector<CompareOp> connectors_;
  // Each row has one value per entry of columns_ until run trims it.
  std::vector<Row> rows_;
};

// Searches every level, so a name found in two tables is reported as ambiguous rather than bound
// to the first; a qualifier is matched against the alias. Example: SELECT id FROM a, b, where both
// tables have id, fails with kErrorAmbiguous, while a.id binds to level 0.
bool SelectRun::bindColumn(const ColumnRef& ref, BoundColumn* out) {
  bool found = false;
  for (size_t l = 0; l < levels_.size(); ++l) {
    if (!ref.table.empty() && !equalNames(ref.table, levels_[l].from->alias)) continue;
    const ColumnSchema* column = levels_[l].table->findColumn(ref.column);
    if (!column) continue;
    if (found) return fail(kErrorAmbiguous, "Ambiguous column reference: " + ref.written());
    found = true;
    out->level = int32_t(l);
    out->number = column->number;
    out->type = column->type;
    out->name = column->name;
  }
  if (!found) return fail(kErrorUnknownColumn, "Unknown column: " + ref.written());
  return true;
}

bool SelectRun::bindItems(const SelectStatement& s) {
  for (const SelectItem& item : s.items) {
    // * or t.* expands to every column of each matching level: plain * names columns as in the
    // schema, and t.* prefixes them with the qualifier as written, as in t.name.
    if (item.aggregate == Aggregate::kNone && item.column.column == "*") {
      bool matched = false;
      for (size_t l = 0; l < levels_.size(); ++l) {
        if (!item.column.table.empty() && !equalNames(item.column.table, levels_[l].from->alias))
          continue;
        matched = true;
        for (const ColumnSchema& c : levels_[l].table->columns) {
          OutputColumn out;
          out.name = item.column.table.empty() ? c.name : item.column.table + "." + c.name;
          out.source = {int32_t(l), c.number, c.type, c.name};
          columns_.push_back(std::move(out));
        }
      }
      if (!matched) return fail(kErrorUnknownColumn, "Unknown column: " + item.column.written());
      continue;
    }
    OutputColumn out;
    out.aggregate = item.aggregate;
    // COUNT(*) has no source column; aggregate fills in its value.
    if (item.aggregate == Aggregate::kCount) {
      out.name = "count(*)";
    } else {
      if (!bindColumn(item.column, &out.source)) return false;
      out.name = item.aggregate == Aggregate::kNone ? item.column.written()
                                                    : std::string(aggregateName(item.aggregate)) +
                                                          "(" + item.column.written() + ")";
    }
    columns_.push_back(std::move(out));
  }
  // Recorded before any sort or group column is added, so later hidden columns stay out of the
  // output.
  visible_ = columns_.size();
  return true;
}

bool SelectRun::bindWhere(const Condition& where) {
  for (const Comparison& c : where.terms) {
    BoundComparison b;
    b.op = c.op;
    if (!bindColumn(c.left, &b.left)) return false;
    b.rightIsColumn = c.rightIsColumn;
    if (c.rightIsColumn) {
      if (!bindColumn(c.right, &b.right)) return false;
    } else {
      b.literalText = c.literal;
      // The literal is prepared once against the left column's type instead of once per row.
      b.literal = prepareLiteral(c.literal, b.left.type);
    }
    where_.push_back(std::move(b));
  }
  connectors_ = where.connectors;
  return true;
}

// The output column holding `column` as a plain value, added hidden when no
// item shows it.
size_t SelectRun::sortColumn(const BoundColumn& column) {
  // Only a plain column can serve here: an aggregate column holds the source value only until
  // aggregate replaces it.
  for (size_t i = 0; i < columns_.size(); ++i)
    if (columns_[i].aggregate == Aggregate::kNone && columns_[i].source.level == column.level &&
        columns_[i].source.number == column.number)
      return i;
  // The hidden column sits after visible_, is filled per row like any other and is dropped when
  // rows are trimmed.
  OutputColumn hidden;
  hidden.name = column.name;
  hidden.source = column;
  columns_.push_back(std::move(hidden));
  return columns_.size() - 1;
}

// Term i must hold for the whole condition to hold when every connector up
// to it is AND (connector i joins term i to everything after it).
bool SelectRun::isConjunct(size_t term) const {
  // The WHERE is read right-nested, t0 c0 (t1 c1 (t2 ...)), so term i is necessary only when
  // connectors 0 to i are all AND; the last term needs only those before it. Example: a AND b OR c
  // gives connectors AND, OR, and only a is a conjunct, since b may fail while c makes the whole
  // true.
  for (size_t j = 0; j < connectors_.size() && j <= term; ++j)
    if (connectors_[j] != CompareOp::kAnd) return false;
  return true;
}

// Only conjunct terms go into the cursor filter, because a row failing one of them cannot satisfy
// the WHERE; terms touching a later level or joined by OR are left to whereHolds.
bool SelectRun::openLevel(size_t level) {
  Level& l = levels_[level];
  RowFilter filter;
  int32_t root = -1;
  // Each new node is ANDed onto the tree built so far; root stays -1 when no term applies to this
  // level.
  auto add = [&](int32_t node) {
    root = root < 0 ? node : filter.addLogical(CompareOp::kAnd, node, root);
  };
  const int32_t here = int32_t(level);
  for (size_t i = 0; i < where_.size(); ++i) {
    if (!isConjunct(i)) continue;
    const BoundComparison& c = where_[i];
    if (c.left.level == here && !c.rightIsColumn) {
      add(filter.addComparison(c.op, c.left.name, c.literalText));
    } else if (c.left.level == here && c.right.level == here) {
      add(filter.addColumnComparison(c.op, c.left.name, c.right.name));
    } else if (c.left.level == here && c.rightIsColumn && c.right.level < here) {
      // A column from an earlier level is passed as that cursor's current value, which is why the
      // level is reopened for each outer row.
      add(filter.addValueComparison(c.op, c.left.name,
                                    levels_[c.right.level].cursor->valueOf(c.right.number)));
    } else if (c.rightIsColumn && c.right.level == here && c.left.level < here &&
               c.op != CompareOp::kLike && c.op != CompareOp::kNotLike) {
      // With this level's column on the right, the operator is mirrored so that column comes
      // first: a.x < b.y at b's level becomes b.y > value. LIKE and NOT LIKE are not mirrored,
      // since the text and the pattern play different roles.
      add(filter.addValueComparison(mirrored(c.op), c.right.name,
                                    levels_[c.left.level].cursor->valueOf(c.left.number)));
    }
  }
  filter.setRoot(root);
  l.cursor = db_.openTableCursor(l.table->name, {}, std::move(filter));
  if (!l.cursor) {
    // The database's error is passed on when it set one; otherwise a generic internal error is
    // reported.
    if (db_.lastErrorCode() != 0) return fail(db_.lastErrorCode(), db_.lastErrorMessage());
    return fail(kErrorInternal, "Internal validation error");
  }
  return true;
}

bool SelectRun::evaluate(const BoundComparison& c) {
  // Both sides read the cursors' current rows, so evaluation is valid only while every level is
  // positioned, as at the innermost level of collectRows.
  const Value& left = levels_[c.left.level].cursor->valueOf(c.left.number);
  if (c.rightIsColumn)
    return compareValues(c.op, left, levels_[c.right.level].cursor->valueOf(c.right.number));
  return compareWithLiteral(c.op, left, c.literal);
}

bool SelectRun::whereHolds() {
  // a AND (rest) is false when a is; a OR (rest) is true when a is;
  // otherwise it is what the rest is.
  for (size_t i = 0; i < where_.size(); ++i) {
    // Example: in a OR b AND c with a true, the loop returns true at i = 0 without evaluating b or
    // c; with a false, the result is that of b AND c. An empty WHERE skips the loop and holds.
    const bool v = evaluate(where_[i]);
    if (i + 1 == where_.size()) return v;
    if (connectors_[i] == CompareOp::kAnd ? !v : v) return v;
  }
  return true;
}

// Walks the nested loops without recursion, with level as the depth reached. A row at an outer
// level opens the next level, filtered by that row; an exhausted cursor drops back one level,
// whose next moveNext continues the outer loop. The walk ends when level 0 is exhausted.
bool SelectRun::collectRows() {
  if (!openLevel(0)) return false;
  size_t level = 0;
  for (;;) {
    TableCursor& cursor = *levels_[level].cursor;
    if (!cursor.moveNext()) {
      // A false moveNext is either the end or a storage error; the error is checked first, so a
      // failure is not taken for an empty table.
      if (cursor.lastError() != StorageError::kNone)
        return fail(db_.lastErrorCode(), db_.lastErrorMessage());
      if (level == 0) return true;
      --level;
      continue;
    }
    if (level + 1 < levels_.size()) {
      if (!openLevel(++level)) return false;
      continue;
    }
    if (!whereHolds()) continue;
    // Checked before appending, so at most maxResultRows rows are kept; reaching the limit fails
    // the whole query rather than truncating it.
    if (rows_.size() >= limits_.maxResultRows) return fail(kErrorInternal, "Result too large");
    Row row(columns_.size());
    for (size_t i = 0; i < columns_.size(); ++i) {
      const BoundColumn& source = columns_[i].source;
      // Hidden columns are filled too; COUNT(*) columns, with level -1, keep a default Value for
      // aggregate to replace.
      if (source.level >= 0) row[i] = levels_[source.level].cursor->valueOf(source.number);
    }
    // Every cursor's error is checked after the values are read and before the row is kept.
    for (const Level& l : levels_)
      if (l.cursor->lastError() != StorageError::kNone)
        return fail(db_.lastErrorCode(), db_.lastErrorMessage());
    rows_.push_back(std::move(row));
  }
}

// Replaces the rows by one row per group: a run of rows whose group column
// is equal (the whole result when there is none).
void SelectRun::aggregate(int32_t groupColumn, std::vector<Row>* rows) {
  // Equal group values must be adjacent, which run ensures by sorting on the group column first.
  std::vector<Row> out;
  size_t begin = 0;
  while (begin < rows->size()) {
    size_t end = begin + 1;
    if (groupColumn >= 0) {
      while (end < rows->size() &&
             sameForGrouping((*rows)[end][groupColumn], (*rows)[begin][groupColumn]))
        ++end;
    } else {
      end = rows->size();
    }
    // Columns without an aggregate take the values of the group's first row.
    Row result = (*rows)[begin];
    for (size_t c = 0; c < columns_.size(); ++c) {
      const Aggregate a = columns_[c].aggregate;
      if (a == Aggregate::kNone) continue;
      // COUNT(*) counts every row of the group.
      if (a == Aggregate::kCount) {
        result[c] = Value::fromInteger(int64_t(end - begin));
        continue;
      }
      size_t n = 0;
      double sum = 0, min = 0, max = 0;
      // Non-numeric values are skipped. Example: the values 2 and 4 plus one non-numeric value
      // give SUM 6, AVG 3, MIN 2 and MAX 4, while COUNT(*) gives 3.
      for (size_t r = begin; r < end; ++r) {
        const Value& v = (*rows)[r][c];
        if (!v.isNumeric()) continue;
        const double x = v.asDouble();
        if (n == 0 || x < min) min = x;
        if (n == 0 || x > max) max = x;
        sum += x;
        ++n;
      }
      double value = 0;  // no contributing row
      if (n > 0) {
        switch (a) {
          case Aggregate::kSum:
            value = sum;
            break;
          case Aggregate::kAvg:
            value = sum / double(n);
            break;
          case Aggregate::kMin:
            value = min;
            break;
          default:
            value = max;
            break;
        }
      }
      // Every aggregate but COUNT yields a double, so SUM over integers comes back as a double
      // too.
      result[c] = Value::fromDouble(value);
    }
    out.push_back(std::move(result));
    begin = end;
  }
  *rows = std::move(out);
}

bool SelectRun::run(const SelectStatement& s, ResultSet* out) {
  // Each FROM item becomes a level in FROM order; level 0 is the outermost loop.
  if (s.from.size() > limits_.maxTables) return fail(kErrorInternal, "Too many tables");
  for (const FromItem& from : s.from) {
    Level level;
    level.from = &from;
    level.table = db_.findTable(from.table);
    if (!level.table) return fail(kErrorUnknownTable, "Invalid table " + from.table);
    levels_.push_back(std::move(level));
  }
  if (!bindItems(s) || !bindWhere(s.where)) return false;
  // Reached when the items expand to no column at all.
  if (visible_ == 0) return fail(kErrorUnknownColumn, "Unknown column: *");

  RowOrder order;
  for (const SortItem& item : s.orderBy) {
    size_t column;
    // A non-negative index is a zero-based position among the visible columns; otherwise the sort
    // names a column, which may add a hidden one.
    if (item.index >= 0) {
      if (size_t(item.index) >= visible_) return fail(kErrorInvalidName, "Invalid column index");
      column = size_t(item.index);
    } else {
      BoundColumn bound;
      if (!bindColumn(item.column, &bound)) return false;
      column = sortColumn(bound);
    }
    order.keys.emplace_back(column, item.descending);
  }
  int32_t groupColumn = -1;
  if (s.hasGroupBy) {
    BoundColumn bound;
    if (!bindColumn(s.groupBy, &bound)) return false;
    groupColumn = int32_t(sortColumn(bound));
    // GROUP BY replaces the sort keys with the group column alone, so equal group values end up
    // adjacent for aggregate; the parser does not allow ORDER BY alongside it.
    order.keys = {{size_t(groupColumn), false}};
  }
  bool aggregates = false;
  for (const OutputColumn& c : columns_) aggregates |= c.aggregate != Aggregate::kNone;
  // With aggregates and ORDER BY but no GROUP BY, groups are runs of the first sort column; with
  // neither, groupColumn stays -1 and the whole result becomes one row.
  if (aggregates && groupColumn < 0 && !order.keys.empty())
    groupColumn = int32_t(order.keys.front().first);

  if (!collectRows()) return false;
  // The cursors are no longer needed once the rows are collected, so they are released before
  // sorting.
  for (Level& l : levels_) l.cursor.reset();
  if (!order.keys.empty()) sortRows(order, &rows_);
  if (aggregates || s.hasGroupBy) aggregate(groupColumn, &rows_);

  for (size_t i = 0; i < visible_; ++i) out->columns.push_back(columns_[i].name);
  // Dropping everything past visible_ removes the hidden sort and group columns.
  for (Row& row : rows_) row.resize(visible_);
  out->rows = std::move(rows_);
  return true;
}

}  // namespace

// A fresh SelectRun is made for each statement; its errors land in the session's error_.
bool SqlSession::runSelect(const SelectStatement& s, ResultSet* out) {
  SelectRun run(db_, limits_, &error_);
  return run.run(s, out);
}

}  // namespace quil::db::sql
