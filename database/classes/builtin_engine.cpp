/*
 * Adapts a table database to the engine and cursor operation tables. Each engine slot casts its
 * handle back to an Engine, runs a table-layer or SQL operation, and records the outcome in the
 * engine's error code and message, which engineErrorCode and engineErrorMessage read. Cursors
 * either wrap a table-layer cursor or hold rows copied from a listing or SELECT result. Each
 * cursor registers with its engine so that commit, rollback and close can finish it.
 */
#include "builtin_engine.h"

#include <cstring>
#include <set>
#include <vector>

#include "database/sql/sql_session.h"
#include "database/storage/storage_error.h"
#include "database/tables/table_cursor.h"
#include "database/tables/table_database.h"
#include "generated_sql.h"

namespace quil::db {

namespace {

// A null byte pointer gives an empty string, whatever the length says.
std::string textOf(DbText t) { return t.bytes ? std::string(t.bytes, t.length) : std::string(); }
// The view points into `s`, so it is good only while that string is alive and unchanged.
DbText viewOf(const std::string& s) { return {s.data(), uint32_t(s.size())}; }

class Cursor;

constexpr int32_t kErrorUnchangeableRow = 210;

// State behind an engine handle: the owned database, every live cursor made from it, and the
// outcome of the last slot that records one.
struct Engine {
  std::unique_ptr<TableDatabase> db;
  std::set<Cursor*> cursors;
  int32_t errorCode = 0;
  std::string errorMessage;

  void fail(int32_t code, std::string message) {
    errorCode = code;
    errorMessage = std::move(message);
  }
  // Takes over the table layer's error after one of its operations.
  int32_t tableResult() {
    // Returns 1 when the layer reports no error and empties the message on success. Because it
    // reads the layer's last error, slots that must judge only their own step clear that error
    // first.
    errorCode = db->lastErrorCode();
    errorMessage = errorCode ? db->lastErrorMessage() : std::string();
    return errorCode == 0;
  }
  int32_t sqlResult(const sql::SqlSession& session, bool ok) {
    errorCode = ok ? 0 : session.error().code;
    errorMessage = ok ? std::string() : session.error().message;
    return ok;
  }
  void finishCursors();
};

// One engine cursor: over a table (rows changeable through it) or over rows
// held in memory (listings and SELECT results).
class Cursor {
 public:
  // Null once the engine is closed; slots then record no errors through it.
  Engine* engine;
  // Set for a table cursor; null for held rows and after finishCursors.
  std::unique_ptr<TableCursor> table;
  std::vector<std::string> names;
  std::vector<std::vector<Value>> rows;
  size_t next = 0;  // the held row moveNext gives next
  bool onRow = false;
  std::string scratch;  // the bytes of the value slot 6 gave out
  // Backing storage for the views cursorRowIdentity hands out; they stay good until its next call.
  std::string identity, condition;

  explicit Cursor(Engine* e) : engine(e) { engine->cursors.insert(this); }
  ~Cursor() {
    if (engine) engine->cursors.erase(this);
  }

  const Value* value(int32_t index) {
    if (!onRow || index < 0 || size_t(index) >= names.size()) return nullptr;
    // For held rows, `next` is one past the current row: after the first moveNext it is 1, and the
    // row is rows[0].
    return table ? &table->columnValue(size_t(index)) : &rows[next - 1][size_t(index)];
  }
};

// A change asked of a cursor that cannot make it: rows held in memory (a
// listing, a SELECT result) or no current row. Reported, never ignored.
int32_t refuseChange(Cursor* c) {
  // With no engine, nothing is recorded. A table cursor reaches this point only without a current
  // row, so the message is chosen by whether `table` is set. The 0 returned is the failing slot
  // result.
  if (c->engine)
    c->engine->fail(kErrorUnchangeableRow, c->table ? "The cursor has no current row"
                                                    : "The rows of this cursor cannot be changed");
  return 0;
}

// Afterwards a former table cursor has no table and no held rows. Its next moveNext therefore
// takes the held-rows branch with 0 < 0 false, and it stays at its end.
void Engine::finishCursors() {
  for (Cursor* c : cursors) {
    if (c->table) {
      c->table->close();
      c->table.reset();
    }
    c->onRow = false;
  }
}

Cursor* heldRows(Engine* e, std::vector<std::string> names, std::vector<std::vector<Value>> rows) {
  Cursor* c = new Cursor(e);
  c->names = std::move(names);
  c->rows = std::move(rows);
  return c;
}

// The value in the byte form the cursor table hands out.
void valueBytes(const Value& v, std::string* out) {
  out->clear();
  auto put = [out](const void* p, size_t n) { out->append(static_cast<const char*>(p), n); };
  // Numbers are copied in machine byte order at their column width: 2 bytes for small integers, 4
  // for integers and singles, 8 for doubles. Date and time fields go out as big-endian 16-bit
  // pairs, so a field of 300 gives bytes 1 and 44. Booleans are one byte of 0 or 1, and every
  // other type hands out its stored bytes.
  switch (v.type) {
    case kSmallIntValue: {
      const int16_t x = int16_t(v.integer);
      put(&x, 2);
      break;
    }
    case kIntegerValue: {
      const int32_t x = int32_t(v.integer);
      put(&x, 4);
      break;
    }
    case kFloatValue: {
      const float x = float(v.number);
      put(&x, 4);
      break;
    }
    case kDoubleValue:
      put(&v.number, 8);
      break;
    case kDateValue:
    case kTimeValue:
      for (uint16_t f : v.fields) out->push_back(char(f >> 8)), out->push_back(char(f & 0xFF));
      break;
    case kBooleanValue:
      out->push_back(char(v.integer != 0));
      break;
    default:
      *out = v.bytes;
  }
}

// --- engine slots ----------------------------------------------------------

void QUIL_DB_CALL engineClose(void* handle) {
  // Cursors are finished while the database is still open. The survivors are then detached rather
  // than deleted, so a later cursorClose sees no engine and only frees itself.
  Engine* e = static_cast<Engine*>(handle);
  e->finishCursors();
  for (Cursor* c : e->cursors) c->engine = nullptr;  // each closes on its own later
  e->db->close();
  delete e;
}

void* QUIL_DB_CALL engineTableSchema(void* handle) {
  Engine* e = static_cast<Engine*>(handle);
  Listing listing;
  e->db->listTables(&listing);
  e->tableResult();
  return heldRows(e, std::move(listing.columns), std::move(listing.rows));
}

void* QUIL_DB_CALL engineFieldSchema(void* handle, DbText table) {
  Engine* e = static_cast<Engine*>(handle);
  Listing listing;
  // Any failure of listColumns is reported as an unknown table, and no cursor is made.
  if (!e->db->listColumns(textOf(table), &listing)) {
    e->fail(sql::kErrorUnknownTable, "unknown table " + textOf(table));
    return nullptr;
  }
  e->tableResult();
  return heldRows(e, std::move(listing.columns), std::move(listing.rows));
}

void* QUIL_DB_CALL engineSqlSelect(void* handle, DbText text) {
  Engine* e = static_cast<Engine*>(handle);
  sql::SqlSession session(*e->db);
  sql::ResultSet result;
  if (!e->sqlResult(session, session.select(textOf(text), &result))) return nullptr;
  return heldRows(e, std::move(result.columns), std::move(result.rows));
}

int32_t QUIL_DB_CALL engineSqlExecute(void* handle, DbText text) {
  Engine* e = static_cast<Engine*>(handle);
  sql::SqlSession session(*e->db);
  return e->sqlResult(session, session.execute(textOf(text)));
}

ColumnDefinition definitionOf(const DbColumnDefinition& d) {
  ColumnDefinition c;
  c.name = textOf(d.name);
  c.type = d.type;
  c.nullable = !d.notNull;
  return c;
}

int32_t QUIL_DB_CALL engineCreateTable(void* handle, DbText table,
                                       const DbColumnDefinition* columns, uint32_t count,
                                       const uint8_t* keys, uint32_t keyCount) {
  Engine* e = static_cast<Engine*>(handle);
  std::vector<ColumnDefinition> definitions;
  for (uint32_t i = 0; i < count; ++i) definitions.push_back(definitionOf(columns[i]));
  // Key positions arrive as bytes and are widened to 32-bit numbers; the definitions keep the
  // order given.
  e->db->createTable(textOf(table), definitions, std::vector<uint32_t>(keys, keys + keyCount));
  return e->tableResult();
}

int32_t QUIL_DB_CALL engineInsert(void* handle, DbText table, const DbRecordEntry* entries,
                                  uint32_t count) {
  Engine* e = static_cast<Engine*>(handle);
  std::vector<ColumnInput> values;
  for (uint32_t i = 0; i < count; ++i)
    values.push_back({textOf(entries[i].column), textOf(entries[i].value)});
  e->db->insertRow(textOf(table), values);
  return e->tableResult();
}

void* QUIL_DB_CALL engineOpenTableCursor(void* handle, DbText table, const DbText* columns,
                                         uint32_t count, const void* filter) {
  Engine* e = static_cast<Engine*>(handle);
  std::vector<std::string> names;
  for (uint32_t i = 0; i < count; ++i) names.push_back(textOf(columns[i]));
  // Asking for no columns means all of them. The cursor's names are read back from the opened
  // table cursor, not from this list.
  if (names.empty()) names.push_back("*");
  // The filter is copied, so the caller's need not outlive the call; a null filter means a default
  // one.
  RowFilter rowFilter = filter ? *static_cast<const RowFilter*>(filter) : RowFilter();
  std::string unknown;
  std::unique_ptr<TableCursor> cursor =
      e->db->openTableCursor(textOf(table), names, std::move(rowFilter), &unknown);
  if (!cursor) {
    // An empty `unknown` means the table itself was not found; otherwise it names the missing
    // column.
    e->fail(unknown.empty() ? sql::kErrorUnknownTable : sql::kErrorUnknownColumn,
            "unknown " + (unknown.empty() ? "table " + textOf(table) : "column " + unknown));
    return nullptr;
  }
  e->fail(0, std::string());
  Cursor* c = new Cursor(e);
  for (size_t i = 0; i < cursor->columnCount(); ++i) c->names.push_back(cursor->columnName(i));
  c->table = std::move(cursor);
  return c;
}

int32_t QUIL_DB_CALL engineAddColumn(void* handle, DbText table, const DbColumnDefinition* column) {
  Engine* e = static_cast<Engine*>(handle);
  e->db->addColumn(textOf(table), definitionOf(*column));
  return e->tableResult();
}

int32_t QUIL_DB_CALL engineErrorCode(void* handle) {
  return static_cast<Engine*>(handle)->errorCode;
}

void QUIL_DB_CALL engineErrorMessage(void* handle, DbText* out) {
  *out = viewOf(static_cast<Engine*>(handle)->errorMessage);
}

int32_t QUIL_DB_CALL engineCommit(void* handle) {
  Engine* e = static_cast<Engine*>(handle);
  e->finishCursors();  // rows an update set aside go in before the commit, not after it
  e->db->commit();
  return e->tableResult();
}

int32_t QUIL_DB_CALL engineRollback(void* handle) {
  Engine* e = static_cast<Engine*>(handle);
  e->finishCursors();  // whatever the cursors still had goes with the rest
  e->db->rollback();
  return e->tableResult();
}

// --- cursor slots ----------------------------------------------------------

void QUIL_DB_CALL cursorClose(void* handle) {
  Cursor* c = static_cast<Cursor*>(handle);
  // A detached or finished cursor has nothing to close. Otherwise the table cursor's close result
  // becomes the engine's outcome, and delete then deregisters the cursor.
  if (c->table && c->engine) {
    c->table->close();
    c->engine->tableResult();
  }
  delete c;
}

int32_t QUIL_DB_CALL cursorColumnCount(void* handle) {
  return int32_t(static_cast<Cursor*>(handle)->names.size());
}

void QUIL_DB_CALL cursorColumnName(void* handle, int32_t index, DbText* out) {
  Cursor* c = static_cast<Cursor*>(handle);
  *out = index >= 0 && size_t(index) < c->names.size() ? viewOf(c->names[size_t(index)])
                                                       : DbText{nullptr, 0};
}

int32_t QUIL_DB_CALL cursorColumnValue(void* handle, int32_t index, const uint8_t** bytes,
                                       uint8_t* type, uint32_t* length) {
  // The bytes live in `scratch`, so each call replaces the previous value. With no value, the type
  // is kNoValue, the length 0 and the result 0.
  Cursor* c = static_cast<Cursor*>(handle);
  const Value* v = c->value(index);
  *type = v ? v->type : kNoValue;
  if (v) valueBytes(*v, &c->scratch);
  *bytes = v ? reinterpret_cast<const uint8_t*>(c->scratch.data()) : nullptr;
  *length = v ? uint32_t(c->scratch.size()) : 0;
  return v != nullptr;
}

void QUIL_DB_CALL cursorReleaseValue(void* handle) {
  static_cast<Cursor*>(handle)->scratch.clear();
}

int32_t QUIL_DB_CALL cursorMoveNext(void* handle) {
  Cursor* c = static_cast<Cursor*>(handle);
  if (c->table) {
    // Running off the end is not an error; only a storage error behind it records code 2007 with
    // the storage message.
    c->onRow = c->table->moveNext();
    if (!c->onRow && c->table->lastError() != StorageError::kNone && c->engine)
      c->engine->fail(2007, storageErrorMessage(c->table->lastError()));
  } else {
    // With two held rows, `next` goes from 0 to 1 (row 0), then from 1 to 2 (row 1), then stays 2
    // while the cursor is off its rows.
    c->onRow = c->next < c->rows.size();
    if (c->onRow) ++c->next;
  }
  return c->onRow;
}

int32_t QUIL_DB_CALL cursorDeleteRow(void* handle) {
  Cursor* c = static_cast<Cursor*>(handle);
  if (!c->table || !c->onRow || !c->engine) return refuseChange(c);
  // The cursor leaves its row before deleting, so a repeated delete or an update is refused until
  // the next move.
  c->onRow = false;
  // Cleared so that tableResult reports only this delete. If the layer records nothing but the
  // delete failed, the cursor's storage error is used instead.
  c->engine->db->clearError();
  const bool ok = c->table->deleteRow();
  c->engine->tableResult();
  if (!ok && c->engine->errorCode == 0)
    c->engine->fail(2007, storageErrorMessage(c->table->lastError()));
  return ok;
}

// The row's identity for engines that update through SQL: the key columns'
// exact values. A table without a key has none, so no edit can pick its row.
int32_t QUIL_DB_CALL cursorRowIdentity(void* handle, int32_t index, DbText* identity,
                                       DbText* condition) {
  Cursor* c = static_cast<Cursor*>(handle);
  // Only a table cursor on a row, with a column index in range, has an identity.
  if (!c->table || !c->onRow || index < 0 || size_t(index) >= c->names.size()) return 0;
  const TableSchema& schema = c->table->table();
  if (schema.keyColumns.empty()) return 0;
  c->identity = schema.name + "!" + c->names[size_t(index)];
  c->condition.clear();
  // Conditions are joined with AND in key order, each comparing a key column's bracketed name with
  // its quoted current value. A key number missing from the schema's columns yields no identity.
  for (uint8_t number : schema.keyColumns) {
    const ColumnSchema* column = nullptr;
    for (const ColumnSchema& s : schema.columns)
      if (s.number == number) column = &s;
    if (!column) return 0;
    if (!c->condition.empty()) c->condition += " AND ";
    c->condition +=
        bracketedName(column->name) + " = " + quotedText(valueText(c->table->valueOf(number)));
  }
  *identity = viewOf(c->identity);
  *condition = viewOf(c->condition);
  return 1;
}

int32_t QUIL_DB_CALL cursorUpdateRow(void* handle, const DbFieldEdit* edits, uint32_t count) {
  Cursor* c = static_cast<Cursor*>(handle);
  if (!c->table || !c->onRow || !c->engine) return refuseChange(c);
  std::vector<std::pair<uint8_t, std::string>> changes;
  for (uint32_t i = 0; i < count; ++i) {
    // An out-of-range edit index fails the whole update before anything is changed or recorded.
    if (edits[i].column < 0 || size_t(edits[i].column) >= c->names.size()) return 0;
    changes.emplace_back(c->table->columnNumber(size_t(edits[i].column)), textOf(edits[i].text));
  }
  // Errors are handled as in cursorDeleteRow, but the cursor stays on its row.
  c->engine->db->clearError();
  const bool ok = c->table->updateRow(changes);
  c->engine->tableResult();
  if (!ok && c->engine->errorCode == 0)
    c->engine->fail(2007, storageErrorMessage(c->table->lastError()));
  return ok;
}

void QUIL_DB_CALL cursorBeginEdit(void*) {}

// Entries follow the member order of EngineOperations; a null or 0 entry leaves that operation
// unprovided.
const EngineOperations kEngineTable = {
    kEngineTableVersion,
    0,
    engineClose,
    engineTableSchema,
    engineFieldSchema,
    engineSqlSelect,
    engineSqlExecute,
    engineCreateTable,
    engineInsert,
    engineOpenTableCursor,
    nullptr,
    engineAddColumn,
    0,
    engineErrorCode,
    engineErrorMessage,
    engineCommit,
    engineRollback,
    nullptr,
};

const CursorOperations kCursorTable = {
    kCursorTableVersion,
    0,
    cursorClose,
    cursorColumnCount,
    cursorColumnName,
    0,
    cursorColumnValue,
    cursorReleaseValue,
    cursorMoveNext,
    cursorDeleteRow,
    0,
    cursorRowIdentity,
    cursorUpdateRow,
    cursorBeginEdit,
};

// Turns a storage result into an engine handle that owns the database, or into a null handle plus
// a message, discarding the database.
void* opened(StorageError e, std::unique_ptr<TableDatabase> db, std::string* error) {
  if (e != StorageError::kNone) {
    *error = storageErrorMessage(e);
    return nullptr;
  }
  Engine* engine = new Engine;
  engine->db = std::move(db);
  return engine;
}

}  // namespace

const EngineOperations& builtInEngineOperations() { return kEngineTable; }
const CursorOperations& builtInCursorOperations() { return kCursorTable; }

void* createBuiltInDatabase(StorageFileSystem& fs, const std::string& path, std::string* error) {
  std::unique_ptr<TableDatabase> db;
  const StorageError e = TableDatabase::create(fs, path, &db);
  return opened(e, std::move(db), error);
}

void* openBuiltInDatabase(StorageFileSystem& fs, const std::string& path, std::string* error) {
  std::unique_ptr<TableDatabase> db;
  const StorageError e = TableDatabase::open(fs, path, &db);
  return opened(e, std::move(db), error);
}

bool builtInDatabaseReadOnly(void* engine) {
  return static_cast<Engine*>(engine)->db->file().readOnly();
}

}  // namespace quil::db
