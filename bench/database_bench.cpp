// The database classes against the engine called directly, in the same
// process on the same file: the SQL benchmark's kinds of query (point
// lookups, a range, a scan, an ordering), each row's fields read as text,
// once through Database, DatabaseCursor and DatabaseCursorField and once
// through the SQL session and the value conversion. Goal: the classes add
// at most 10% (bench/run.sh database_bench).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "database/classes/column_text.h"
#include "database/classes/database_classes.h"
#include "database/sql/sql_session.h"
#include "database/storage/win32_file.h"
#include "files/folder_item.h"
#include "runtime/core/block_allocator.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/object_model.h"
#include "runtime/core/string_record.h"
#include "runtime/objects/language_classes.h"

namespace quil::bench {
namespace {

// Row count of the test table. The point-lookup ids are taken modulo it, so each lookup names an
// id that was inserted.
constexpr int kRows = 20000;

// Builds 2000 point lookups spread by the factor 7919 (for example i = 3 gives 23757 % 20000 =
// 3757), then a 5000-row range (ids 4000 to 8999), a scan whose filter v < 500 keeps half the
// rows, and a full ordering by name.
std::vector<std::string> queries() {
  std::vector<std::string> q;
  for (int i = 0; i < 2000; ++i)
    q.push_back("select id, name, v from t where id = " + std::to_string((i * 7919) % kRows));
  q.push_back("select id, v from t where id >= 4000 and id < 9000");
  q.push_back("select id from t where v < 500");
  q.push_back("select name, id from t order by name");
  return q;
}

// Each query gets its own cursor. The field objects are fetched once per cursor, by index 1 to n,
// and then read as text on every row. The loop therefore measures moving and converting, and the
// summed lengths in *chars can be checked against direct.
double throughClasses(Object* db, const std::vector<StringRecord*>& q, size_t* chars) {
  const double start = seconds();
  for (StringRecord* sql : q) {
    Object* cursor = databaseSQLSelect(db, sql);
    const int32_t n = cursorFieldCount(cursor);
    std::vector<Object*> fields;
    for (int32_t i = 1; i <= n; ++i) fields.push_back(cursorGetFieldByIndex(cursor, i));
    while (!cursorEOFGetter(cursor)) {
      for (Object* f : fields) {
        StringRecord* s = cursorFieldStringValueGetter(f);
        *chars += size_t(stringLength(s));
        unlockString(s);
      }
      cursorMoveNext(cursor);
    }
    for (Object* f : fields) unlockObject(f);
    unlockObject(cursor);
  }
  return seconds() - start;
}

// A new SqlSession per query matches the new cursor per query on the other side. The whole result
// is held in result.rows before valueText converts each value to text, and those lengths are
// counted as the classes count theirs.
double direct(db::TableDatabase& database, const std::vector<std::string>& q, size_t* chars) {
  const double start = seconds();
  for (const std::string& sql : q) {
    db::sql::SqlSession session(database);
    db::sql::ResultSet result;
    session.select(sql, &result);
    for (const auto& row : result.rows)
      for (const db::Value& v : row) *chars += db::valueText(v).size();
  }
  return seconds() - start;
}

}  // namespace
}  // namespace quil::bench

int main(int argc, char** argv) {
  using namespace quil;
  using namespace quil::bench;
  // The repetition count is read only when --reps is the first argument; otherwise it is 3, and
  // anything below 1 becomes 1.
  int reps = argc > 2 && std::string(argv[1]) == "--reps" ? std::atoi(argv[2]) : 3;
  if (reps < 1) reps = 1;
  initBlockAllocator();
  registerLanguageClasses();
  installDatabaseClasses();
  char temp[MAX_PATH + 1];
  GetTempPathA(sizeof temp, temp);
  const std::string path = std::string(temp) + "quil-database-bench.qdb";

  // The table is filled through the classes once, then committed and closed before any timing, so
  // both contenders read the same file. Row 1, for example, gets the name 'name 31' and v 1.
  Object* file = newFolderItem(path);
  Object* database = newQUILDatabase(file);
  auto run = [&](const std::string& sql) {
    StringRecord* s = newString(sql.c_str());
    databaseSQLExecute(database, s);
    unlockString(s);
  };
  run("create table t (id integer not null, name varchar, v integer, primary key (id))");
  for (int i = 0; i < kRows; ++i)
    run("insert into t (id, name, v) values (" + std::to_string(i) + ", 'name " +
        std::to_string((i * 31) % kRows) + "', " + std::to_string(i % 1000) + ")");
  databaseCommit(database);
  databaseClose(database);
  unlockObject(database);

  const std::vector<std::string> q = queries();
  std::vector<StringRecord*> qs;
  for (const std::string& s : q) qs.push_back(newString(s.c_str()));
  std::vector<double> classes, engine;
  size_t classChars = 0, engineChars = 0;
  // Each repetition opens the file first through the classes and then through the engine directly,
  // closing each before the other opens it.
  for (int r = 0; r < reps; ++r) {
    database = openQUILDatabase(file);
    classes.push_back(throughClasses(database, qs, &classChars));
    databaseClose(database);
    unlockObject(database);
    db::Win32FileSystem fs;
    std::unique_ptr<db::TableDatabase> direct_;
    db::TableDatabase::open(fs, path, &direct_);
    engine.push_back(direct(*direct_, q, &engineChars));
    direct_->close();
  }
  const double a = median(classes), b = median(engine);
  std::printf("database_bench: %d rows, %zu queries, median of %d\n", kRows, q.size(), reps);
  std::printf(
      "queries    classes %8.3f s   engine directly %8.3f s   ratio %5.2fx   goal: the "
      "classes add at most 10%%\n",
      a, b, a / b);
  // Both totals accumulate over all repetitions, so equal work on both sides yields equal sums.
  if (classChars != engineChars) std::fprintf(stderr, "the two read different texts\n");
  for (StringRecord* s : qs) unlockString(s);
  unlockObject(file);
  DeleteFileA(path.c_str());
  return 0;
}
