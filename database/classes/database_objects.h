// The fields of the database classes' objects after the common object
// header, and the work their members share: wrapping engine handles,
// errors, pending edits, updates, closing, and the shutdown context that
// closes every cursor and database still open when the run ends.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine_interface.h"
#include "runtime/core/class_record.h"

namespace quil {

struct DatabaseObject {
  Object header;
  void* engine;  // null: unconnected or closed
  const db::EngineOperations* ops;
  StringRecord* sourceKind;
  uint8_t* sourceDescriptor;
  int32_t sourceLength;
  int32_t errorCode;  // the object's own error; 0 = none
  StringRecord* errorMessage;
};
static_assert(sizeof(DatabaseObject) == 52, "Database instances are 52 bytes");

// Pending edits of a cursor: result column and new text, newest first.
using PendingEdits = std::vector<std::pair<int32_t, std::string>>;

struct DatabaseCursorObject {
  Object header;
  void* cursor;      // null after Close
  Object* database;  // holds a reference; may be nil
  const db::CursorOperations* ops;
  uint8_t eof, bof, editing, unused;
  PendingEdits* edits;  // null when none
  int32_t moves;
};
static_assert(sizeof(DatabaseCursorObject) == 48, "DatabaseCursor instances are 48 bytes");

struct DatabaseCursorFieldObject {
  Object header;
  Object* cursor;  // holds a reference
  int32_t index;   // 0-based
};
static_assert(sizeof(DatabaseCursorFieldObject) == 32,
              "DatabaseCursorField instances are 32 bytes");

// A record's entry: column, value text, type hint (5 text, 3 integer, 7 double).
struct RecordEntry {
  std::string column;
  std::string value;
  int32_t typeHint;
};

struct DatabaseRecordObject {
  Object header;
  std::vector<RecordEntry>* entries;  // newest first; null when empty
};
static_assert(sizeof(DatabaseRecordObject) == 28, "DatabaseRecord instances are 28 bytes");

// New objects (one reference) registered with the shutdown context; nil
// for a null handle. A cursor starts on its first row.
Object* wrapDatabase(void* engine, const db::EngineOperations* ops);
Object* wrapCursor(void* cursor, const db::CursorOperations* ops, Object* database);

void closeDatabase(DatabaseObject* d);
void closeCursor(DatabaseCursorObject* c);

// The database's own error (code 0 clears it).
void setOwnError(DatabaseObject* d, int32_t code, const std::string& message);

// Sends the pending edits of an editing cursor to its engine (slot 12, or
// through row identities to slot 10 or SQL); clears the editing state. An
// edit the engine cannot place is refused and reported through the
// database's own error, never applied to other rows.
void updateCursor(DatabaseCursorObject* c);

void installDatabaseFinalizers();

// DatabaseRecord's FieldCount and getIndString (1-based, in list order).
int32_t __cdecl databaseRecordFieldCount(Object* record);
StringRecord* __cdecl databaseRecordGetIndString(Object* record, int32_t index);

}  // namespace quil
