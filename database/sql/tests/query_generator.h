// Random schemas, rows and queries in the SQL dialect, each rendered twice:
// for this engine and for SQLite, so that both must give the same rows.
//
// The SQLite text spells out what the dialect leaves implicit: conditions
// group to the right (explicit parentheses), texts compare ignoring case
// through the run-time's fold table (collation FOLD) and sort through the
// engine's collation table (collation QUILSORT), LIKE is case-sensitive
// (the caller sets the pragma), and a sorted result is ordered by every
// column after its sort items. Documented differences of the dialect are
// rendered away: SUM, AVG, MIN and MAX give 0 when no row contributes
// (COALESCE), and an aggregate over no rows gives no row (HAVING).
#pragma once
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace quil::db::sql::test {

struct GeneratedColumn {
  std::string name;
  char kind;  // 'i' integer, 'd' double, 's' text
};

struct GeneratedTable {
  std::string name;
  std::vector<GeneratedColumn> columns;  // "id" first, the primary key
};

struct Rendered {
  std::string ours;
  std::string sqlite;
};

class QueryGenerator {
 public:
  explicit QueryGenerator(uint32_t seed);

  // Statements that create the tables and fill them.
  std::vector<Rendered> schemaAndRows();
  Rendered query();

 private:
  struct Source {
    const GeneratedTable* table;
    std::string alias;  // empty for a single table
  };
  struct Ref {
    std::string text;
    char kind;
  };

  std::string literalFor(char kind);
  std::string textValue();
  Ref randomColumn(const std::vector<Source>& from);
  Ref randomColumnOfKind(const std::vector<Source>& from, char kind, bool* found);
  void condition(const std::vector<Source>& from, Rendered* out);
  Rendered plainQuery(const std::vector<Source>& from);
  Rendered groupQuery(const std::vector<Source>& from);
  Rendered aggregateQuery(const std::vector<Source>& from);
  std::string fromClause(const std::vector<Source>& from);
  size_t pick(size_t n) { return size_t(random_() % n); }
  bool chance(int percent) { return int(random_() % 100) < percent; }

  std::mt19937 random_;
  std::vector<GeneratedTable> tables_;
};

}  // namespace quil::db::sql::test
