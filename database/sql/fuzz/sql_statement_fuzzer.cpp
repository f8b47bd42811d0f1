// libFuzzer target: lines of SQL (one statement each) carried out on a small
// database in memory with two tables. Every statement must succeed or fail
// with an error; afterwards every table must still read back whole and
// agree with COUNT(*), and the database must commit, reopen and read the
// same rows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "database/sql/sql_session.h"
#include "database/storage/memory_file.h"

namespace {

using namespace quil::db;
using namespace quil::db::sql;

// Two tables, one with a single key and one with a compound key, and some rows with columns left
// missing, so statements have data of several column types to work on.
const char* const kSetup[] = {
    "create table t (id integer, name varchar(20) not null, d double, day date, note long varchar, "
    "primary key (id))",
    "create table u (k varchar, n smallint, at time, f float, ok boolean, primary key (k, n))",
    "insert into t (id, name, d, day, note) values (1, 'Ann', 0.5, '2001-02-03', 'first')",
    "insert into t (id, name, d) values (2, 'bob', -2.25)",
    "insert into t (id, name) values (3, 'Cy')",
    "insert into u (k, n, at, f, ok) values ('a', 1, '10:30', 1.5, 'true')",
    "insert into u (k, n) values ('B', 2)",
};

// Reads every table twice, once for all rows and once for COUNT(*), and aborts unless both selects
// succeed and agree. It appends each row as "table:" followed by its values, with "-" for missing
// ones. Tables with "]" in the name are skipped, because the name is bracketed as it is.
void checkTables(TableDatabase& db, SqlSession& session, std::vector<std::string>* dump) {
  for (const auto& table : db.tables()) {
    ResultSet all, count;
    const std::string name = "[" + table->name + "]";
    if (table->name.find(']') != std::string::npos) continue;
    if (!session.select("select * from " + name, &all)) std::abort();
    if (!session.select("select count(*) from " + name, &count)) std::abort();
    const int64_t counted = count.rows.empty() ? 0 : count.rows[0][0].integer;
    if (counted != int64_t(all.rows.size())) std::abort();
    for (const auto& row : all.rows) {
      std::string line = table->name + ":";
      for (const Value& v : row) line += (v.missing() ? std::string("-") : valueText(v)) + "|";
      dump->push_back(line);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemoryFileSystem fs;
  DatabaseOptions options;
  // A small page cache and transaction limit, so large statements run into those limits.
  options.cachePages = 16;
  options.transactionPageLimit = 512;
  std::unique_ptr<TableDatabase> db;
  if (TableDatabase::create(fs, "fuzz.db", &db, options) != StorageError::kNone) std::abort();
  SqlLimits limits;
  // With the two setup tables, this limit leaves room for one more.
  limits.maxTables = 3;
  limits.maxResultRows = 20000;
  SqlSession session(*db, limits);
  for (const char* statement : kSetup)
    if (!session.execute(statement)) std::abort();

  const std::string text(reinterpret_cast<const char*>(data), size);
  size_t begin = 0;
  int statements = 0;
  // Runs at most 16 lines; begin may equal the size, so empty input or a trailing newline still
  // runs one empty statement.
  while (begin <= text.size() && statements < 16) {
    size_t end = text.find('\n', begin);
    if (end == std::string::npos) end = text.size();
    const std::string statement = text.substr(begin, end - begin);
    begin = end + 1;
    ++statements;
    ResultSet result;
    // Lines longer than six characters that start with 's' or 'S' go through select so that SELECT
    // texts return rows; every other line goes through execute.
    const bool ok = statement.size() > 6 && (statement[0] == 's' || statement[0] == 'S')
                        ? session.select(statement, &result)
                        : session.execute(statement);
    // Success must leave no error, and failure must set one.
    if (ok == session.error().failed()) std::abort();
  }

  std::vector<std::string> before, after;
  checkTables(*db, session, &before);
  db->commit();
  if (db->lastErrorCode() != 0) return 0;  // a full transaction may refuse to commit
  if (db->close() != StorageError::kNone) std::abort();
  db.reset();
  if (TableDatabase::open(fs, "fuzz.db", &db, options) != StorageError::kNone) std::abort();
  SqlSession reopened(*db, limits);
  checkTables(*db, reopened, &after);
  // Whatever was read before the commit must read the same after closing and reopening.
  if (before != after) std::abort();
  return 0;
}
