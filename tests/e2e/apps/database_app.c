/* Databases from a packed application: a file created, a table of every
 * field type filled, read back through cursors and their fields, an error
 * surfaced, a delete rolled back, an update committed; the run ends with a
 * cursor and the database still open, which the run-time closes. Built
 * with REOPEN, the application opens the file left behind and lists it.
 * Results are traced through lineTrace into "trace.log". */
#include "quil.h"

QUIL_STRING(sFile, "people.qdb");
QUIL_STRING(sSelect, "SELECT id, name, ratio, born, wakes, member, rank FROM people ORDER BY id");
#ifndef REOPEN
QUIL_STRING(sCreate,
            "CREATE TABLE people (id INTEGER NOT NULL, name VARCHAR, ratio DOUBLE, born DATE, "
            "wakes TIME, member BOOLEAN, rank SMALLINT, PRIMARY KEY (id))");
QUIL_STRING(sInsert1,
            "INSERT INTO people (id, name, ratio, born, wakes, member, rank) "
            "VALUES (1, 'O''Hara', 0.1, '1999-12-31', '07:05:09', 'true', -3)");
QUIL_STRING(sInsert2, "INSERT INTO people (id) VALUES (2)");
QUIL_STRING(sDelete, "DELETE FROM people WHERE id = 2");
QUIL_STRING(sUpdate, "UPDATE people SET name = 'Ann' WHERE id = 2");
QUIL_STRING(sBad, "SELEKT nothing");
QUIL_STRING(sName, "NAME");
QUIL_STRING(sRatio, "ratio");
QUIL_STRING(sEmpty, "empty: bof and eof");
QUIL_STRING(sNobody, "SELECT id FROM people WHERE id = 99");
#endif
QUIL_STRING(sNoFile, "no database");
QUIL_STRING(sNil, "nil");
QUIL_STRING(sRow, "row");
QUIL_STRING(sEnd, "end");

static void traceOwned(String* s) {
  lineTrace(s ? s : QUIL_STR(sNil));
  RuntimeUnlockString(s);
}

static void traceNumber(double n) { traceOwned(StringStr(n)); }

/* Every field of every row, as StringValue gives it. */
static void listRows(Object* db) {
  Object* cursor = databaseSQLSelect(db, QUIL_STR(sSelect));
  int i;
  while (!cursorEOFGetter(cursor)) {
    lineTrace(QUIL_STR(sRow));
    for (i = 1; i <= cursorFieldCount(cursor); ++i) {
      Object* field = cursorGetFieldByIndex(cursor, i);
      traceOwned(cursorFieldStringValueGetter(field));
      RuntimeUnlockObject(field);
    }
    cursorMoveNext(cursor);
  }
  RuntimeUnlockObject(cursor);
}

#ifndef REOPEN
static void fieldMembers(Object* db) {
  Object* cursor = databaseSQLSelect(db, QUIL_STR(sSelect));
  Object* name = cursorGetFieldByName(cursor, QUIL_STR(sName));
  Object* ratio = cursorGetFieldByName(cursor, QUIL_STR(sRatio));
  Object* none = cursorGetFieldByIndex(cursor, 0);
  Object* past = cursorGetFieldByIndex(cursor, cursorFieldCount(cursor) + 1);
  traceOwned(cursorFieldNameGetter(name));
  traceNumber(cursorFieldDoubleValueGetter(ratio) * 10);
  traceNumber(cursorFieldIntegerValueGetter(ratio));
  traceNumber(cursorBOFGetter(cursor));
  traceNumber((none == 0) + (past == 0));
  /* Setting without Edit changes nothing; MoveNext after Edit drops edits. */
  cursorFieldStringValueSetter(name, 0, QUIL_STR(sEnd));
  traceOwned(cursorFieldStringValueGetter(name));
  cursorEdit(cursor);
  cursorFieldStringValueSetter(name, 0, QUIL_STR(sEnd));
  traceOwned(cursorFieldStringValueGetter(name));
  cursorMoveNext(cursor);
  traceOwned(cursorFieldStringValueGetter(name));
  RuntimeUnlockObject(name);
  RuntimeUnlockObject(ratio);
  RuntimeUnlockObject(cursor);
}
#endif

void QuilMain(void) {
  Object* file;
  Object* db;
#ifndef REOPEN
  Object* cursor;
#endif
  RuntimeInit(0);
  file = RuntimeGetFolderItem(QUIL_STR(sFile));
#ifdef REOPEN
  {
    /* Everything made from here on is gone again at the end. */
    const int32_t before = RuntimeDebugObjectCount(0);
    db = openQUILDatabase(file);
    if (!db) lineTrace(QUIL_STR(sNoFile));
    listRows(db);
    RuntimeUnlockObject(db);
    traceNumber(RuntimeDebugObjectCount(0) - before);
  }
#else
  db = newQUILDatabase(file);
  if (!db) lineTrace(QUIL_STR(sNoFile));
  databaseSQLExecute(db, QUIL_STR(sCreate));
  databaseSQLExecute(db, QUIL_STR(sInsert1));
  databaseSQLExecute(db, QUIL_STR(sInsert2));
  databaseCommit(db);
  listRows(db);
  fieldMembers(db);

  cursor = databaseSQLSelect(db, QUIL_STR(sNobody));
  if (cursorBOFGetter(cursor) && cursorEOFGetter(cursor)) lineTrace(QUIL_STR(sEmpty));
  RuntimeUnlockObject(cursor);

  cursor = databaseSQLSelect(db, QUIL_STR(sBad));
  traceNumber(cursor == 0);
  traceNumber(databaseErrorGetter(db));
  traceNumber(databaseErrorCodeGetter(db));
  traceOwned(databaseErrorStringGetter(db));

  databaseSQLExecute(db, QUIL_STR(sDelete));
  databaseRollback(db);
  databaseSQLExecute(db, QUIL_STR(sUpdate));
  databaseCommit(db);
  traceNumber(databaseErrorGetter(db));
  listRows(db);

  cursor = databaseSQLSelect(db, QUIL_STR(sSelect)); /* left open at the end */
  (void)cursor;
#endif
  RuntimeUnlockObject(file);
  lineTrace(QUIL_STR(sEnd));
}
