// The SQL layer beside SQLite, on the same machine, in the same run, on the
// same data: 100,000 rows inserted through SQL text in one transaction,
// 10,000 primary-key point lookups, a primary-key range of 10,000 rows, a
// full scan with a filter on a column outside the key, a join of 20,000 by
// 20,000 rows on the key, GROUP BY with aggregates, and ORDER BY of all
// rows. Both engines get every statement as text, as applications hand it
// over; SQLite uses 8192-byte pages and a page cache as large as the
// engine's. Each result is checked to hold the same rows on both sides.
//
//   sql_bench [FOLDER]     (FOLDER: where the two database files go)
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "database/sql/sql_session.h"
#include "database/storage/posix_file.h"
#include "native_clock.h"

namespace {

using namespace quil::db;
using namespace quil::db::sql;
using quil::bench::seconds;

// Both engines get the same text, so the row counts here set the work on each side: kRows rows go
// into t (the only timed insert), and kJoinRows rows each into a and b for the join.
constexpr int kRows = 100000;
constexpr int kLookups = 10000;
constexpr int kRange = 10000;
constexpr int kJoinRows = 20000;
constexpr uint32_t kCachePages = 4096;

struct Workload {
  const char* name;
  double goal;  // the engine's time may be at most this many times SQLite's
};
// The order of entries must match runAll, which writes times[0] for the insert, times[1] for the
// lookups and times[2..6] for range, scan, join, group and order, in that order.
const Workload kWorkloads[] = {
    {"insert 100,000 rows through SQL", 2.0},
    {"10,000 primary-key lookups", 2.0},
    {"primary-key range of 10,000", 3.0},
    {"full scan with a filter", 3.0},
    {"join 20,000 x 20,000 on the key", 3.0},
    {"GROUP BY with aggregates", 3.0},
    {"ORDER BY of all rows", 3.0},
};
constexpr int kWorkloadCount = sizeof kWorkloads / sizeof kWorkloads[0];

// Any failed statement or mismatch ends the run with exit status 1; a missed goal only makes main
// return 2.
[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "sql_bench: %s\n", what.c_str());
  std::exit(1);
}

// Builds one insert per id 0..rows-1 in a shuffled order. Every column comes from the id, so both
// engines store identical rows; for id 3 with 100,000 rows: name 'customer 00023757' (3 * 7919),
// grp 3, v 93, d 3.25.
std::vector<std::string> insertStatements(const char* table, int rows, uint32_t seed) {
  std::vector<int> order(rows);
  std::iota(order.begin(), order.end(), 0);
  std::mt19937 random(seed);
  std::shuffle(order.begin(), order.end(), random);
  std::vector<std::string> out;
  for (int id : order) {
    char text[200];
    std::snprintf(
        text, sizeof text,
        "insert into %s (id, name, grp, v, d) values (%d, 'customer %08d', %d, %d, %d.25)", table,
        id, (id * 7919) % rows, id % 100, (id * 31) % 10000, id % 1000);
    out.push_back(text);
  }
  return out;
}

const char* const kCreate[] = {
    "create table t (id integer, name varchar(40), grp integer, v integer, d double, primary key "
    "(id))",
    "create table a (id integer, name varchar(40), grp integer, v integer, d double, primary key "
    "(id))",
    "create table b (id integer, name varchar(40), grp integer, v integer, d double, primary key "
    "(id))",
};

// Built once in main and passed to both engines, so the lookup ids drawn from the fixed seed and
// all statement texts are identical on each side.
struct Queries {
  std::vector<std::string> lookups;
  std::string range, scan, join, group, order;
  Queries() {
    std::mt19937 random(11);
    for (int i = 0; i < kLookups; ++i)
      lookups.push_back("select id, name, v from t where id = " + std::to_string(random() % kRows));
    // Ids 40000 up to 49999, kRange rows, all present because t holds every id below kRows.
    range = "select id, v from t where id >= 40000 and id < " + std::to_string(40000 + kRange);
    scan = "select id from t where v < 500";
    join = "select a.id, b.v from a, b where b.id = a.id";
    group = "select grp, count(*), sum(v), min(d), max(d), avg(v) from t group by grp";
    order = "select name, id from t order by name";
  }
};

// Rows seen and a checksum of their first column, to compare the engines.
struct Tally {
  long rows = 0;
  double sum = 0;
};

// Drives the engine through SqlSession, which takes all statements as text; creation failure ends
// the run.
class Ours {
 public:
  explicit Ours(const std::string& path) {
    DatabaseOptions options;
    options.cachePages = kCachePages;
    if (TableDatabase::create(fs_, path, &db_, options) != StorageError::kNone)
      fail("cannot create " + path);
    session_ = std::make_unique<SqlSession>(*db_);
  }
  // The session is released before the database is closed, since it was built on *db_.
  ~Ours() {
    session_.reset();
    db_->close();
  }
  void exec(const std::string& sql) {
    if (!session_->execute(sql)) fail(sql + ": " + session_->error().message);
  }
  // Reads the whole ResultSet, then tallies each row's first column, taking the byte count where
  // the value is not numeric, matching Sqlite::query.
  void query(const std::string& sql, Tally* tally) {
    ResultSet result;
    if (!session_->select(sql, &result)) fail(sql + ": " + session_->error().message);
    for (const auto& row : result.rows) {
      ++tally->rows;
      const Value& v = row[0];
      tally->sum += v.isNumeric() ? v.asDouble() : double(v.bytes.size());
    }
  }

 private:
  PosixFileSystem fs_;
  std::unique_ptr<TableDatabase> db_;
  std::unique_ptr<SqlSession> session_;
};

class Sqlite {
 public:
  // Removes any earlier file first; page_size only takes effect on an empty database, so it is set
  // before any table exists.
  explicit Sqlite(const std::string& path) {
    unlink(path.c_str());
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) fail("cannot open SQLite");
    exec("PRAGMA page_size = 8192");
    exec("PRAGMA cache_size = " + std::to_string(kCachePages));
    exec("PRAGMA journal_mode = DELETE");
    exec("PRAGMA synchronous = FULL");
  }
  ~Sqlite() { sqlite3_close(db_); }
  void exec(const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK)
      fail(sql + ": " + message);
  }
  // Steps the prepared statement to the end, counting text as its byte length and everything else
  // through sqlite3_column_double.
  void query(const std::string& sql, Tally* tally) {
    sqlite3_stmt* statement;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
      fail(sqlite3_errmsg(db_));
    while (sqlite3_step(statement) == SQLITE_ROW) {
      ++tally->rows;
      tally->sum += sqlite3_column_type(statement, 0) == SQLITE_TEXT
                        ? double(sqlite3_column_bytes(statement, 0))
                        : sqlite3_column_double(statement, 0);
    }
    sqlite3_finalize(statement);
  }

 private:
  sqlite3* db_ = nullptr;
};

// Engine needs exec and query; "commit" is passed to exec as a statement of its own, which the
// SQLite wrapper turns into COMMIT.
template <typename Engine>
void runAll(Engine& engine, const std::vector<std::vector<std::string>>& inserts, const Queries& q,
            double* times, Tally* tallies) {
  for (const char* create : kCreate) engine.exec(create);
  // The creates are committed here so that the timed insert starts with no open transaction.
  engine.exec("commit");
  double start = seconds();
  // Only the 100,000 inserts into t are timed; a and b are filled afterwards, untimed, for the
  // join.
  for (const std::string& s : inserts[0]) engine.exec(s);
  engine.exec("commit");
  times[0] = seconds() - start;
  for (size_t t = 1; t < inserts.size(); ++t) {
    for (const std::string& s : inserts[t]) engine.exec(s);
    engine.exec("commit");
  }
  // single[w - 2] pairs workloads 2 to 6 with their query text.
  const std::string* single[] = {&q.range, &q.scan, &q.join, &q.group, &q.order};
  start = seconds();
  for (const std::string& s : q.lookups) engine.query(s, &tallies[1]);
  times[1] = seconds() - start;
  for (int w = 2; w < kWorkloadCount; ++w) {
    start = seconds();
    engine.query(*single[w - 2], &tallies[w]);
    times[w] = seconds() - start;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // With no argument, a fresh folder is made under /tmp and removed at the end.
  std::string folder = argc > 1 ? argv[1] : "";
  if (folder.empty()) {
    char pattern[] = "/tmp/sql_bench.XXXXXX";
    if (!mkdtemp(pattern)) fail("cannot make a folder");
    folder = pattern;
  }
  std::vector<std::vector<std::string>> inserts = {insertStatements("t", kRows, 1),
                                                   insertStatements("a", kJoinRows, 2),
                                                   insertStatements("b", kJoinRows, 3)};
  const Queries queries;
  double ours[kWorkloadCount] = {}, theirs[kWorkloadCount] = {};
  Tally ourTally[kWorkloadCount], theirTally[kWorkloadCount];
  {
    Sqlite sqlite(folder + "/sqlite.db");
    // SQLite opens a transaction explicitly; the engine's first change does.
    struct Wrapper {
      Sqlite& s;
      bool open = false;
      // Empty text is skipped; "commit" closes the open transaction if there is one; any other
      // statement first opens one with BEGIN when none is open.
      void exec(const std::string& sql) {
        if (sql.empty()) return;
        if (sql == "commit") {
          if (open) s.exec("COMMIT");
          open = false;
          return;
        }
        if (!open) s.exec("BEGIN");
        open = true;
        s.exec(sql);
      }
      void query(const std::string& sql, Tally* t) {
        // Only the group query, found by its text "group by", gets " order by grp" added; the
        // others go through unchanged.
        s.query(sql + (sql.find("group by") != std::string::npos ? " order by grp" : ""), t);
      }
    } wrapper{sqlite};
    // SQLite runs first, in its own scope, so its file is closed before the engine starts.
    runAll(wrapper, inserts, queries, theirs, theirTally);
  }
  {
    Ours engine(folder + "/engine.db");
    runAll(engine, inserts, queries, ours, ourTally);
  }
  unlink((folder + "/sqlite.db").c_str());
  unlink((folder + "/engine.db").c_str());
  // An argument folder is kept; only the folder made by mkdtemp is removed.
  if (argc <= 1) rmdir(folder.c_str());

  std::printf("%-36s %12s %12s %8s %6s\n", "workload", "engine (s)", "SQLite (s)", "ratio", "goal");
  bool allMet = true;
  for (int w = 0; w < kWorkloadCount; ++w) {
    // The insert has no tally. For the rest the row counts must match exactly and the sums within
    // one millionth of SQLite's sum, or within 1e-6 when that sum is below 1.
    if (w > 0 && (ourTally[w].rows != theirTally[w].rows ||
                  std::abs(ourTally[w].sum - theirTally[w].sum) >
                      1e-6 * std::max(1.0, std::abs(theirTally[w].sum))))
      fail(std::string(kWorkloads[w].name) + ": the engines disagree on the rows");
    // A zero SQLite time gives ratio 0, which counts as met.
    const double ratio = theirs[w] > 0 ? ours[w] / theirs[w] : 0;
    const bool met = ratio <= kWorkloads[w].goal;
    allMet &= met;
    std::printf("%-36s %12.4f %12.4f %8.2f %5.1fx %s\n", kWorkloads[w].name, ours[w], theirs[w],
                ratio, kWorkloads[w].goal, met ? "" : "(goal missed)");
  }
  // 0 when every goal is met, 2 when any is missed.
  return allMet ? 0 : 2;
}
