/*
 * Keeps the state behind the database classes and wraps engine and cursor handles in runtime
 * objects. Each open object is recorded in a shutdown context and closed on request, from a
 * finalizer, or when that context is torn down at the end of the run. A cursor holds a reference
 * to its database, and closing a database first closes its cursors. updateCursor sends a cursor's
 * pending edits by the first path the engine and cursor tables offer. installDatabaseFinalizers
 * ties each class's finalizer to the close or release step for its objects.
 */
#include "database_objects.h"

#include <algorithm>

#include "generated_sql.h"
#include "runtime/core/class_registry.h"
#include "runtime/core/object_model.h"
#include "runtime/core/owned_resources.h"
#include "runtime/core/string_record.h"

namespace quil {

namespace {

// Every open database and cursor, so that the end of the run closes them:
// the cursors first, then the databases. Created on first use; the run's
// teardown destroys it with the other owned resources.
class ShutdownContext : public OwnedResource {
 public:
  // Plain pointers, taken without a reference; an entry leaves the list when its object closes.
  std::vector<DatabaseObject*> databases;
  std::vector<DatabaseCursorObject*> cursors;

  // Closing a cursor may release the last reference to its database,
  // whose finalizer then unregisters it: take one entry at a time.
  ~ShutdownContext() override {
    while (!cursors.empty()) closeCursor(cursors.back());
    while (!databases.empty()) closeDatabase(databases.back());
    // Cleared so that a close after teardown, from a finalizer, skips the context instead of
    // reaching the destroyed lists.
    gContext = nullptr;
  }
  static ShutdownContext* gContext;
};
ShutdownContext* ShutdownContext::gContext = nullptr;

// Created by the first wrapDatabase or wrapCursor; registering it as an owned resource is what
// runs the destructor at teardown.
ShutdownContext& context() {
  if (!ShutdownContext::gContext) {
    ShutdownContext::gContext = new ShutdownContext;
    addOwnedResource(ShutdownContext::gContext);
  }
  return *ShutdownContext::gContext;
}

// Removes every occurrence; an absent item leaves the list unchanged, so a second close changes
// nothing here.
template <class T>
void forget(std::vector<T*>& list, T* item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

db::DbText view(const std::string& s) { return {s.data(), uint32_t(s.size())}; }

// A text with null bytes becomes empty, so a missing identity or condition reads as an empty
// string.
std::string textOf(db::DbText t) {
  return t.bytes ? std::string(t.bytes, t.length) : std::string();
}

}  // namespace

Object* wrapDatabase(void* engine, const db::EngineOperations* ops) {
  if (!engine) return nullptr;
  Object* o = newObjectNamed("Database");
  DatabaseObject* d = reinterpret_cast<DatabaseObject*>(o);
  d->engine = engine;
  d->ops = ops;
  context().databases.push_back(d);
  return o;
}

Object* wrapCursor(void* cursor, const db::CursorOperations* ops, Object* database) {
  if (!cursor) return nullptr;
  Object* o = newObjectNamed("DatabaseCursor");
  DatabaseCursorObject* c = reinterpret_cast<DatabaseCursorObject*>(o);
  c->cursor = cursor;
  c->ops = ops;
  c->database = database;
  // The cursor's reference on its database is released in closeCursor.
  if (database) lockObject(database);
  // The cursor moves to its first row at once: eof is 1 when the table has no moveNext or the
  // result is empty. bof starts equal to eof, so an empty result gives 1 and 1, and one row gives
  // 0 and 0.
  c->eof = !(ops->moveNext && ops->moveNext(cursor));
  c->bof = c->eof;
  context().cursors.push_back(c);
  return o;
}

void closeCursor(DatabaseCursorObject* c) {
  // Pending edits are discarded, not applied, when a cursor closes.
  delete c->edits;
  c->edits = nullptr;
  c->editing = 0;
  if (ShutdownContext::gContext) forget(ShutdownContext::gContext->cursors, c);
  if (c->cursor && c->ops->close) c->ops->close(c->cursor);
  c->cursor = nullptr;
  c->eof = 1;
  // The pointer is cleared before unlockObject, which may release the last reference and run the
  // database's finalizer.
  Object* database = c->database;
  c->database = nullptr;
  if (database) unlockObject(database);
}

void closeDatabase(DatabaseObject* d) {
  if (ShutdownContext::gContext) {
    // Its cursors go first: they hold engine state the close ends.
    std::vector<DatabaseCursorObject*> own;
    for (DatabaseCursorObject* c : ShutdownContext::gContext->cursors)
      if (c->database == &d->header) own.push_back(c);
    for (DatabaseCursorObject* c : own) closeCursor(c);
    forget(ShutdownContext::gContext->databases, d);
  }
  if (d->engine && d->ops->close) d->ops->close(d->engine);
  d->engine = nullptr;
  d->ops = nullptr;
}

// The message is kept only with a nonzero code and non-empty text, so code 0 always leaves it nil;
// the old message is unlocked first.
void setOwnError(DatabaseObject* d, int32_t code, const std::string& message) {
  d->errorCode = code;
  unlockString(d->errorMessage);
  d->errorMessage =
      code && !message.empty() ? newString(message.data(), int32_t(message.size())) : nullptr;
}

void updateCursor(DatabaseCursorObject* c) {
  // Editing and the list are cleared before any engine call, so the cursor leaves edit mode
  // whatever the outcome.
  if (!c->editing) return;
  c->editing = 0;
  PendingEdits* edits = c->edits;
  c->edits = nullptr;
  if (!edits || !c->cursor) {
    delete edits;
    return;
  }
  DatabaseObject* d = reinterpret_cast<DatabaseObject*>(c->database);
  // The list is newest first; the engine gets the edits in the order made.
  std::reverse(edits->begin(), edits->end());
  if (c->ops->updateRow) {
    std::vector<db::DbFieldEdit> list;
    for (const auto& e : *edits) list.push_back({e.first, view(e.second)});
    c->ops->updateRow(c->cursor, list.data(), uint32_t(list.size()));
  } else if (d && d->engine && c->ops->rowIdentity) {
    std::vector<db::IdentifiedEdit> identified;
    bool placed = true;
    for (const auto& e : *edits) {
      db::DbText identity{}, condition{};
      if (!c->ops->rowIdentity(c->cursor, e.first, &identity, &condition)) {
        placed = false;
        break;
      }
      identified.push_back({textOf(identity), textOf(condition), e.second});
    }
    std::vector<std::string> statements;
    // updateStatements runs even when the engine applies edits itself, so its refusal also stops
    // slot 10.
    if (!placed || !db::updateStatements(identified, &statements)) {
      // The refusal comes before any engine call, so no part of the set reaches the engine.
      setOwnError(d, 1, "The row cannot be identified for an update");
    } else if (d->ops->applyFieldEdits) {
      std::vector<db::DbIdentifiedEdit> list;
      for (const auto& e : identified)
        list.push_back({view(e.identity), view(e.condition), view(e.text)});
      d->ops->applyFieldEdits(d->engine, list.data(), uint32_t(list.size()));
    } else if (d->ops->sqlExecute) {
      // Statements run one at a time, in edit order.
      for (const std::string& s : statements) d->ops->sqlExecute(d->engine, view(s));
    }
  }
  delete edits;
}

namespace {

void __cdecl finalizeDatabase(Object* o, ClassRecord*) {
  DatabaseObject* d = reinterpret_cast<DatabaseObject*>(o);
  closeDatabase(d);
  // After the close, the source fields and the own message are released; setOwnError with code 0
  // leaves the message nil.
  unlockString(d->sourceKind);
  delete[] d->sourceDescriptor;
  setOwnError(d, 0, std::string());
}

void __cdecl finalizeCursor(Object* o, ClassRecord*) {
  closeCursor(reinterpret_cast<DatabaseCursorObject*>(o));
}

void __cdecl finalizeField(Object* o, ClassRecord*) {
  DatabaseCursorFieldObject* f = reinterpret_cast<DatabaseCursorFieldObject*>(o);
  Object* cursor = f->cursor;
  // Cleared before unlocking, since releasing the last reference may finalize the cursor.
  f->cursor = nullptr;
  if (cursor) unlockObject(cursor);
}

void __cdecl finalizeRecord(Object* o, ClassRecord*) {
  DatabaseRecordObject* r = reinterpret_cast<DatabaseRecordObject*>(o);
  // Deleting the list frees the strings of every entry.
  delete r->entries;
  r->entries = nullptr;
}

}  // namespace

void installDatabaseFinalizers() {
  // Each class must already be registered, since findBuiltInClass's result is written through
  // directly.
  findBuiltInClass("Database")->finalizer = reinterpret_cast<CodeAddress>(&finalizeDatabase);
  findBuiltInClass("DatabaseCursor")->finalizer = reinterpret_cast<CodeAddress>(&finalizeCursor);
  findBuiltInClass("DatabaseCursorField")->finalizer =
      reinterpret_cast<CodeAddress>(&finalizeField);
  findBuiltInClass("DatabaseRecord")->finalizer = reinterpret_cast<CodeAddress>(&finalizeRecord);
}

}  // namespace quil
