// Database's members, the functions that make Database objects, and the
// plug-in registration words, as compiled code calls them. A member of an
// unconnected or closed database does nothing and gives nil, 0 or False.
#include <string>
#include <vector>

#include "builtin_engine.h"
#include "database/storage/win32_file.h"
#include "database_objects.h"
#include "files/folder_item.h"
#include "generated_sql.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/object_model.h"
#include "runtime/core/string_record.h"

using namespace quil;

namespace {

constexpr uintptr_t kRuntimeFlag = 1;  // what registration writes into slot 1

// Yields the database only when it is connected; a null object, or one whose engine handle is
// null, gives null, and each member then returns its empty result.
DatabaseObject* connected(Object* o) {
  DatabaseObject* d = reinterpret_cast<DatabaseObject*>(o);
  return d && d->engine ? d : nullptr;
}

// Copies by length rather than up to a terminator, so embedded zero bytes are kept.
std::string textOf(String* s) { return std::string(cText(s), size_t(stringLength(s))); }
// The DbText only borrows the string's bytes; callers pass a temporary such as view(textOf(sql))
// inside the engine call itself, so the bytes live until that call returns.
db::DbText view(const std::string& s) { return {s.data(), uint32_t(s.size())}; }
// An empty text becomes nil, never an empty runtime string.
String* stringOf(const std::string& s) {
  return s.empty() ? nullptr : newString(s.data(), int32_t(s.size()));
}

// One file-system object serves every built-in database; it is made on first use and kept for the
// rest of the run.
db::Win32FileSystem& fileSystem() {
  static db::Win32FileSystem fs;
  return fs;
}

// A null folder item gives nil. If the engine call yields a null handle, wrapDatabase also returns
// nil.
Object* builtInDatabase(Object* file, bool create) {
  if (!file) return nullptr;
  std::string error;
  const std::string path = folderItemPath(file);
  void* engine = create ? db::createBuiltInDatabase(fileSystem(), path, &error)
                        : db::openBuiltInDatabase(fileSystem(), path, &error);
  return wrapDatabase(engine, &db::builtInEngineOperations());
}

// The cursor table a plug-in registered last: the cursors its engine's
// operations hand out use it (an engine table names no cursor table).
const db::CursorOperations* gPluginCursorTable = nullptr;

Object* cursorOf(DatabaseObject* d, void* cursor) {
  const db::CursorOperations* table = d->ops == &db::builtInEngineOperations()
                                          ? &db::builtInCursorOperations()
                                          : gPluginCursorTable;
  // With no cursor table registered, the engine's cursor handle is not wrapped and nil is
  // returned.
  if (!table) return nullptr;
  // Passing the database's header makes the new cursor hold a reference to it.
  return wrapCursor(cursor, table, &d->header);
}

}  // namespace

extern "C" {

Object* __cdecl newQUILDatabase(Object* file) { return builtInDatabase(file, true); }
Object* __cdecl openQUILDatabase(Object* file) { return builtInDatabase(file, false); }

// Wraps a plug-in engine's own handle with its operation table; a null table gives nil, and
// wrapDatabase gives nil for a null handle.
Object* __cdecl DIRUzuDatabaseFromDBDatabase(void* handle, void* table) {
  return table ? wrapDatabase(handle, static_cast<const db::EngineOperations*>(table)) : nullptr;
}

// A cursor made this way has no database, so it holds no database reference and closing it unlocks
// nothing.
Object* __cdecl DIRUzuCursorFromDBCursor(void* handle, void* table) {
  return table ? wrapCursor(handle, static_cast<const db::CursorOperations*>(table), nullptr)
               : nullptr;
}

// The engine table is only marked here; each database carries its own table pointer, so nothing
// global is kept.
void __cdecl PluginRegisterDBEngine(void* definition) {
  if (definition) static_cast<db::EngineOperations*>(definition)->flags = kRuntimeFlag;
}

// Unlike an engine table, the cursor table is also kept, replacing any earlier one, and cursorOf
// hands it to every cursor a non-built-in engine returns.
void __cdecl PluginRegisterDBCursor(void* definition) {
  if (!definition) return;
  static_cast<db::CursorOperations*>(definition)->flags = kRuntimeFlag;
  gPluginCursorTable = static_cast<const db::CursorOperations*>(definition);
}

// No connection check, so this also sets the own error of a closed database; code 0 clears it and
// drops the message.
void __cdecl QUILDatabaseSetError(Object* database, int32_t code, String* message) {
  if (database) setOwnError(reinterpret_cast<DatabaseObject*>(database), code, textOf(message));
}

void __cdecl databaseSQLExecute(Object* database, String* sql) {
  DatabaseObject* d = connected(database);
  if (!d) return;
  // Clearing the own error first means ErrorCode afterwards shows only what this statement caused.
  setOwnError(d, 0, std::string());
  if (d->ops->sqlExecute) d->ops->sqlExecute(d->engine, view(textOf(sql)));
}

Object* __cdecl databaseSQLSelect(Object* database, String* sql) {
  DatabaseObject* d = connected(database);
  if (!d) return nullptr;
  setOwnError(d, 0, std::string());
  if (!d->ops->sqlSelect) return nullptr;
  return cursorOf(d, d->ops->sqlSelect(d->engine, view(textOf(sql))));
}

// Prefers the engine's insert slot with typed entries. Otherwise it runs the statement
// db::insertStatement builds through sqlExecute, without type hints. With neither slot, nothing
// happens.
void __cdecl databaseInsertRecord(Object* database, String* table, Object* record) {
  DatabaseObject* d = connected(database);
  if (!d || !record) return;
  const std::vector<RecordEntry>* entries =
      reinterpret_cast<DatabaseRecordObject*>(record)->entries;
  // A record with no entry list is inserted as an empty record rather than skipped.
  const std::vector<RecordEntry> none;
  if (!entries) entries = &none;
  const std::string name = textOf(table);
  if (d->ops->insert) {
    std::vector<db::DbRecordEntry> list;
    // Entries are sent in the record's list order, newest first; the views point into the record's
    // strings and name, which outlive the call.
    for (const RecordEntry& e : *entries)
      list.push_back({view(e.column), view(e.value), e.typeHint});
    d->ops->insert(d->engine, view(name), list.data(), uint32_t(list.size()));
  } else if (d->ops->sqlExecute) {
    std::vector<db::InsertEntry> list;
    for (const RecordEntry& e : *entries) list.push_back({e.column, e.value});
    d->ops->sqlExecute(d->engine, view(db::insertStatement(name, list)));
  }
}

Object* __cdecl databaseTableSchema(Object* database) {
  DatabaseObject* d = connected(database);
  return d && d->ops->tableSchema ? cursorOf(d, d->ops->tableSchema(d->engine)) : nullptr;
}

Object* __cdecl databaseFieldSchema(Object* database, String* table) {
  DatabaseObject* d = connected(database);
  if (!d || !d->ops->fieldSchema) return nullptr;
  return cursorOf(d, d->ops->fieldSchema(d->engine, view(textOf(table))));
}

void __cdecl databaseCommit(Object* database) {
  DatabaseObject* d = connected(database);
  if (!d) return;
  // An engine without a commit slot (or rollback, below) gets the plain statement text through
  // sqlExecute instead.
  if (d->ops->commit) {
    d->ops->commit(d->engine);
  } else if (d->ops->sqlExecute) {
    d->ops->sqlExecute(d->engine, view("commit"));
  }
}

void __cdecl databaseRollback(Object* database) {
  DatabaseObject* d = connected(database);
  if (!d) return;
  if (d->ops->rollback) {
    d->ops->rollback(d->engine);
  } else if (d->ops->sqlExecute) {
    d->ops->sqlExecute(d->engine, view("rollback"));
  }
}

// Gives nil when disconnected, when the engine lacks the slot, when it returns 0 for the name, or
// when the value's bytes are null or empty.
String* __cdecl getDatabaseProperty(Object* database, String* name) {
  DatabaseObject* d = connected(database);
  db::DbText value{};
  if (!d || !d->ops->property || !d->ops->property(d->engine, view(textOf(name)), &value))
    return nullptr;
  // Copied at once, since an engine's text lasts only until the next call on the same handle.
  return value.bytes ? stringOf(std::string(value.bytes, value.length)) : nullptr;
}

// No connection check: closeDatabase first closes this database's cursors, and on a closed
// database it finds a null engine and calls no slot.
void __cdecl databaseClose(Object* database) {
  if (database) closeDatabase(reinterpret_cast<DatabaseObject*>(database));
}

int32_t __cdecl databaseErrorCodeGetter(Object* database) {
  DatabaseObject* d = reinterpret_cast<DatabaseObject*>(database);
  if (!d) return 0;
  // The own error wins: a nonzero own code is returned as it is, otherwise the engine's last code
  // or 0. For example, own code 1 after a refused update hides whatever the engine reports.
  if (d->errorCode) return d->errorCode;
  return d->engine && d->ops->lastErrorCode ? d->ops->lastErrorCode(d->engine) : 0;
}

int32_t __cdecl databaseErrorGetter(Object* database) {
  // Error is true exactly when ErrorCode is nonzero.
  return databaseErrorCodeGetter(database) != 0;
}

String* __cdecl databaseErrorStringGetter(Object* database) {
  DatabaseObject* d = reinterpret_cast<DatabaseObject*>(database);
  if (!d) return nullptr;
  if (d->errorCode) {
    // The stored message is locked before it is handed out, because the object keeps holding it
    // too.
    lockString(d->errorMessage);
    return d->errorMessage;
  }
  db::DbText m{};
  // The engine's message is asked for only while its code is nonzero, so a message never shows
  // without an error.
  if (!d->engine || !d->ops->lastErrorMessage || !d->ops->lastErrorCode ||
      !d->ops->lastErrorCode(d->engine))
    return nullptr;
  d->ops->lastErrorMessage(d->engine, &m);
  return m.bytes ? stringOf(std::string(m.bytes, m.length)) : nullptr;
}

}  // extern "C"
