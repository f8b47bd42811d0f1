/* An engine that takes only SQL, supplied by the application through the
 * engine and cursor operation tables: its cursor has one row of two
 * columns and identifies the row by a condition (or cannot, for a table
 * without a key). Every statement the run-time generates for it is traced
 * into "trace.log", with the database's error after updates. */
#include "quil.h"

typedef struct {
  const char* bytes;
  unsigned length;
} Text;

static int gKeyed = 1;
static int gRowsLeft = 1;

static void traceText(Text t) {
  String* s = QUILBuildString(t.bytes, (int32_t)t.length);
  lineTrace(s);
  QUILUnlockString(s);
}

static unsigned textLength(const char* s) {
  unsigned n = 0;
  while (s[n]) ++n;
  return n;
}

static Text text(const char* s) {
  Text t;
  t.bytes = s;
  t.length = textLength(s);
  return t;
}

static int32_t engineExecute(void* engine, Text sql) {
  (void)engine;
  traceText(sql);
  return 1;
}
static void engineClose(void* engine) {
  (void)engine;
  traceText(text("engine closed"));
}
static void* engineSelect(void* engine, Text sql) {
  traceText(sql);
  return engine;
}
static int32_t engineErrorCode(void* engine) {
  (void)engine;
  return 0;
}

static void cursorCloseSlot(void* cursor) {
  (void)cursor;
  traceText(text("cursor closed"));
}
static int32_t cursorColumns(void* cursor) {
  (void)cursor;
  return 2;
}
static int32_t cursorNext(void* cursor) {
  (void)cursor;
  return gRowsLeft-- > 0;
}
static int32_t cursorIdentity(void* cursor, int32_t index, Text* identity, Text* condition) {
  (void)cursor;
  if (!gKeyed) return 0;
  *identity = text(index == 0 ? "my table!first name" : "my table!note");
  *condition = text("[id] = '7'");
  return 1;
}

/* Slot order: version, flags, close, table schema, field schema, select,
 * execute, create table, insert, open table cursor, apply edits, add
 * column, unused, error code, error message, commit, rollback, property. */

static void* gEngineTable[18] = {
    (void*)4, 0, (void*)engineClose,    0, 0, (void*)engineSelect, (void*)engineExecute, 0, 0, 0, 0,
    0,        0, (void*)engineErrorCode};
static void* gCursorTable[14] = {
    (void*)4, 0, (void*)cursorCloseSlot, (void*)cursorColumns, 0, 0, 0, 0, (void*)cursorNext,
    0,        0, (void*)cursorIdentity};

QUIL_STRING(sFirst, "FIELD1"); /* the engine names no columns */
QUIL_STRING(sQuoted, "O'Hara");
QUIL_STRING(sNote, "0.1");
QUIL_STRING(sSelect, "SELECT * FROM [my table]");

static void editAndUpdate(Object* db) {
  Object* cursor;
  Object* first;
  Object* note;
  String* message;
  gRowsLeft = 1;
  cursor = databaseSQLSelect(db, QUIL_STR(sSelect));
  first = cursorGetFieldByName(cursor, QUIL_STR(sFirst));
  note = cursorGetFieldByIndex(cursor, 2);
  cursorEdit(cursor);
  cursorFieldStringValueSetter(first, 0, QUIL_STR(sQuoted));
  cursorFieldStringValueSetter(note, 0, QUIL_STR(sNote));
  cursorUpdate(cursor);
  message = databaseErrorStringGetter(db);
  lineTrace(message);
  QUILUnlockString(message);
  RuntimeUnlockObject(first);
  RuntimeUnlockObject(note);
  RuntimeUnlockObject(cursor);
}

void QuilMain(void) {
  Object* db;
  RuntimeInit(0);
  PluginRegisterDBEngine(gEngineTable);
  PluginRegisterDBCursor(gCursorTable);
  db = DIRUzuDatabaseFromDBDatabase((void*)1, gEngineTable);
  editAndUpdate(db);
  gKeyed = 0; /* a table without a key: no row can be named */
  editAndUpdate(db);
  databaseCommit(db);
  databaseRollback(db);
  RuntimeUnlockObject(db);
}
