// The differential test: random schemas, rows and queries (single tables
// and joins of two and three tables; conditions with AND, OR, LIKE and
// IS NULL; ORDER BY; GROUP BY with every aggregate) run on this engine and
// on SQLite, which must return the same rows in the same order. See
// query_generator.h for how the two renderings of a query line up.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <cstring>

#include "database/storage/key_encoding.h"
#include "query_generator.h"
#include "runtime/base/case_fold.h"
#include "sql_test_support.h"

namespace quil::db::sql::test {
namespace {

// 60 seeds, each with a fresh schema and data set, and 80 queries run against each.
constexpr uint32_t kSchemas = 60;
constexpr int kQueriesPerSchema = 80;

// One cell of a result, as both engines can give it.
struct Cell {
  // Kind 'n' covers NULL and anything either engine returns that is not an integer, a double or
  // text.
  char kind = 'n';  // n missing, i integer, d double, s text
  int64_t integer = 0;
  double number = 0;
  std::string text;

  std::string show() const {
    switch (kind) {
      case 'i':
        return std::to_string(integer);
      case 'd':
        return std::to_string(number);
      case 's':
        return "'" + text + "'";
      default:
        return "NULL";
    }
  }
};

// Integers and doubles compare as numbers, so an integer 3 matches a double 3.0. The tolerance
// scales with the larger magnitude, with 1 as its floor: 1e12 against 1e12 + 0.5 gives a bound of
// 1000, so the two count as the same. Every other pair needs the same kind and bytes, so two NULLs
// are equal and a number never equals text.
bool sameCell(const Cell& a, const Cell& b) {
  const bool an = a.kind == 'i' || a.kind == 'd', bn = b.kind == 'i' || b.kind == 'd';
  if (an && bn) {
    const double x = a.kind == 'i' ? double(a.integer) : a.number;
    const double y = b.kind == 'i' ? double(b.integer) : b.number;
    // Sums and averages may add in another order.
    return std::fabs(x - y) <= 1e-9 * std::max({1.0, std::fabs(x), std::fabs(y)});
  }
  return a.kind == b.kind && a.text == b.text;
}

using Rows = std::vector<std::vector<Cell>>;

// Prints only the first 20 rows, plus the total when there are more, so failure messages stay
// short.
std::string show(const Rows& rows) {
  std::string out;
  for (size_t r = 0; r < rows.size() && r < 20; ++r) {
    out += "  ";
    for (const Cell& c : rows[r]) out += c.show() + " ";
    out += "\n";
  }
  if (rows.size() > 20) out += "  ... " + std::to_string(rows.size()) + " rows\n";
  return out;
}

// Registered as FOLD, so SQLite compares the text in generated conditions through the same
// compareFolded routine.
int foldCollation(void*, int an, const void* a, int bn, const void* b) {
  return compareFolded(static_cast<const char*>(a), size_t(an), static_cast<const char*>(b),
                       size_t(bn));
}

// Registered as QUILSORT for ORDER BY. Bytes are ranked through kCollation and the first differing
// rank decides; when one text is a prefix of the other, the shorter one sorts first.
int sortCollation(void*, int an, const void* a, int bn, const void* b) {
  const auto* x = static_cast<const uint8_t*>(a);
  const auto* y = static_cast<const uint8_t*>(b);
  for (int i = 0; i < an && i < bn; ++i)
    if (kCollation[x[i]] != kCollation[y[i]]) return kCollation[x[i]] < kCollation[y[i]] ? -1 : 1;
  return an < bn ? -1 : an > bn ? 1 : 0;
}

class Sqlite {
 public:
  Sqlite() {
    EXPECT_EQ(SQLITE_OK, sqlite3_open(":memory:", &db_));
    sqlite3_create_collation(db_, "FOLD", SQLITE_UTF8, nullptr, foldCollation);
    sqlite3_create_collation(db_, "QUILSORT", SQLITE_UTF8, nullptr, sortCollation);
    // Makes SQLite's LIKE tell upper and lower case apart; by default it ignores ASCII case.
    exec("PRAGMA case_sensitive_like = ON");
  }
  ~Sqlite() { sqlite3_close(db_); }
  // Used for the schema and inserts; a failure is recorded as non-fatal and the test goes on.
  void exec(const std::string& sql) {
    char* message = nullptr;
    EXPECT_EQ(SQLITE_OK, sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message))
        << sql << ": " << message;
    sqlite3_free(message);
  }
  // Returns false with SQLite's message when preparing or stepping fails; rows read before a
  // failed step stay in *rows.
  bool query(const std::string& sql, Rows* rows, std::string* error) {
    rows->clear();
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
      *error = sqlite3_errmsg(db_);
      return false;
    }
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
      std::vector<Cell> row;
      for (int i = 0; i < sqlite3_column_count(statement); ++i) {
        Cell c;
        // NULL and blob columns keep kind 'n'.
        switch (sqlite3_column_type(statement, i)) {
          case SQLITE_INTEGER:
            c.kind = 'i';
            c.integer = sqlite3_column_int64(statement, i);
            break;
          case SQLITE_FLOAT:
            c.kind = 'd';
            c.number = sqlite3_column_double(statement, i);
            break;
          case SQLITE_TEXT:
            c.kind = 's';
            // The text is read before its byte count, and the count sets how many bytes are
            // copied.
            c.text.assign(reinterpret_cast<const char*>(sqlite3_column_text(statement, i)),
                          size_t(sqlite3_column_bytes(statement, i)));
            break;
          default:
            break;
        }
        row.push_back(std::move(c));
      }
      rows->push_back(std::move(row));
    }
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE) *error = sqlite3_errmsg(db_);
    return rc == SQLITE_DONE;
  }

 private:
  sqlite3* db_ = nullptr;
};

// A value that is neither integer, numeric nor text stays 'n', which lines up with SQLite's NULL
// cells.
Rows ourRows(const ResultSet& result) {
  Rows rows;
  for (const auto& values : result.rows) {
    std::vector<Cell> row;
    for (const Value& v : values) {
      Cell c;
      if (v.isInteger()) {
        c.kind = 'i';
        c.integer = v.integer;
      } else if (v.isNumeric()) {
        c.kind = 'd';
        c.number = v.number;
      } else if (v.isText()) {
        c.kind = 's';
        c.text = v.bytes;
      }
      row.push_back(std::move(c));
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

// Rows must match in count, width and order; nothing is sorted here, so both engines must also
// agree on row order.
bool sameRows(const Rows& a, const Rows& b) {
  if (a.size() != b.size()) return false;
  for (size_t r = 0; r < a.size(); ++r) {
    if (a[r].size() != b[r].size()) return false;
    for (size_t c = 0; c < a[r].size(); ++c)
      if (!sameCell(a[r][c], b[r][c])) return false;
  }
  return true;
}

TEST(Differential, RandomQueriesAgreeWithSqlite) {
  int compared = 0, nonEmpty = 0, failures = 0;
  // Each seed gets a fresh fixture and SQLite database; after five failures the remaining seeds
  // and queries are skipped.
  for (uint32_t seed = 1; seed <= kSchemas && failures < 5; ++seed) {
    SqlFixture ours;
    Sqlite sqlite;
    QueryGenerator generator(seed);
    for (const Rendered& s : generator.schemaAndRows()) {
      // The same schema and rows go into both engines, and a refusal by this engine ends the test
      // at once.
      ASSERT_TRUE(ours.session->execute(s.ours)) << s.ours << ": " << ours.session->error().message;
      sqlite.exec(s.sqlite);
    }
    for (int q = 0; q < kQueriesPerSchema && failures < 5; ++q) {
      const Rendered query = generator.query();
      ResultSet result;
      Rows expected;
      std::string sqliteError;
      // SQLite must accept every generated query, so its failure is fatal. A failure by this
      // engine is counted and the next query is tried.
      ASSERT_TRUE(sqlite.query(query.sqlite, &expected, &sqliteError))
          << query.sqlite << ": " << sqliteError;
      if (!ours.session->select(query.ours, &result)) {
        ADD_FAILURE() << "seed " << seed << ": " << query.ours
                      << "\nfailed: " << ours.session->error().message;
        ++failures;
        continue;
      }
      const Rows actual = ourRows(result);
      ++compared;
      nonEmpty += !expected.empty();
      if (!sameRows(actual, expected)) {
        ADD_FAILURE() << "seed " << seed << "\n  ours:   " << query.ours
                      << "\n  sqlite: " << query.sqlite << "\nours gave\n"
                      << show(actual) << "sqlite gave\n"
                      << show(expected);
        ++failures;
      }
    }
  }
  // Any refused select or early stop leaves compared below 4800, so this check also fails in those
  // cases.
  EXPECT_EQ(int(kSchemas) * kQueriesPerSchema, compared);
  // The generator must produce queries that find rows, not only empty results.
  EXPECT_GT(nonEmpty, compared / 3);
}

}  // namespace
}  // namespace quil::db::sql::test
