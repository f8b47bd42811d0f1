// The two tables through which the database classes reach an engine: one
// table of operations per engine and one per kind of engine cursor, each a
// row of pointer-sized words in a fixed slot order. The built-in engine is
// reached through them like any engine a plug-in registers later; an empty
// slot (null) means the engine lacks the operation.
//
// Texts cross the tables as bytes with a length (not terminated); a text
// whose bytes are null is a missing value. Texts come back through out
// parameters, never as a structure result, so that every compiler agrees. Texts an engine hands
// back stay valid until the next call on the same handle.
#pragma once
#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
#define QUIL_DB_CALL __cdecl
#else
#define QUIL_DB_CALL
#endif

namespace quil::db {

struct DbText {
  const char* bytes;
  uint32_t length;
};

// One entry of an inserted record: the column, the value as text and how
// the value was given (5 text, 3 integer, 7 double).
struct DbRecordEntry {
  DbText column;
  DbText value;
  int32_t typeHint;
};

// A pending change of the current row: a 0-based result column and its new
// value as text.
struct DbFieldEdit {
  int32_t column;
  DbText text;
};

// A change an engine applies by identity: "table!column", the condition
// that picks the row, and the new value.
struct DbIdentifiedEdit {
  DbText identity;
  DbText condition;
  DbText text;
};

struct DbColumnDefinition {
  DbText name;
  uint8_t type;
  uint8_t notNull;
};

constexpr uintptr_t kEngineTableVersion = 4;
constexpr uintptr_t kCursorTableVersion = 4;

struct EngineOperations {
  uintptr_t version;                                             // 0
  uintptr_t flags;                                               // 1
  void(QUIL_DB_CALL* close)(void* engine);                       // 2
  void*(QUIL_DB_CALL* tableSchema)(void* engine);                // 3
  void*(QUIL_DB_CALL* fieldSchema)(void* engine, DbText table);  // 4
  void*(QUIL_DB_CALL* sqlSelect)(void* engine, DbText sql);      // 5
  int32_t(QUIL_DB_CALL* sqlExecute)(void* engine, DbText sql);   // 6
  int32_t(QUIL_DB_CALL* createTable)(void* engine, DbText table, const DbColumnDefinition* columns,
                                     uint32_t columnCount, const uint8_t* keyPositions,
                                     uint32_t keyCount);  // 7
  int32_t(QUIL_DB_CALL* insert)(void* engine, DbText table, const DbRecordEntry* entries,
                                uint32_t count);  // 8
  void*(QUIL_DB_CALL* openTableCursor)(void* engine, DbText table, const DbText* columns,
                                       uint32_t columnCount, const void* filter);  // 9
  int32_t(QUIL_DB_CALL* applyFieldEdits)(void* engine, const DbIdentifiedEdit* edits,
                                         uint32_t count);  // 10
  int32_t(QUIL_DB_CALL* addColumn)(void* engine, DbText table,
                                   const DbColumnDefinition* column);       // 11
  uintptr_t unused12;                                                       // 12
  int32_t(QUIL_DB_CALL* lastErrorCode)(void* engine);                       // 13
  void(QUIL_DB_CALL* lastErrorMessage)(void* engine, DbText* out);          // 14
  int32_t(QUIL_DB_CALL* commit)(void* engine);                              // 15
  int32_t(QUIL_DB_CALL* rollback)(void* engine);                            // 16
  int32_t(QUIL_DB_CALL* property)(void* engine, DbText name, DbText* out);  // 17
};

struct CursorOperations {
  uintptr_t version;                                                         // 0
  uintptr_t flags;                                                           // 1
  void(QUIL_DB_CALL* close)(void* cursor);                                   // 2
  int32_t(QUIL_DB_CALL* columnCount)(void* cursor);                          // 3
  void(QUIL_DB_CALL* columnName)(void* cursor, int32_t index, DbText* out);  // 4
  uintptr_t unused5;                                                         // 5
  int32_t(QUIL_DB_CALL* columnValue)(void* cursor, int32_t index, const uint8_t** bytes,
                                     uint8_t* type, uint32_t* length);  // 6
  void(QUIL_DB_CALL* releaseValue)(void* cursor);                       // 7
  int32_t(QUIL_DB_CALL* moveNext)(void* cursor);                        // 8
  int32_t(QUIL_DB_CALL* deleteRow)(void* cursor);                       // 9
  uintptr_t unused10;                                                   // 10
  int32_t(QUIL_DB_CALL* rowIdentity)(void* cursor, int32_t index, DbText* identity,
                                     DbText* condition);  // 11
  int32_t(QUIL_DB_CALL* updateRow)(void* cursor, const DbFieldEdit* edits,
                                   uint32_t count);  // 12
  void(QUIL_DB_CALL* beginEdit)(void* cursor);       // 13
};

// The slot order is the interface: every slot is one word at its index.
#define QUIL_DB_SLOT(type, member, slot) \
  static_assert(offsetof(type, member) == (slot) * sizeof(void*), #member " out of its slot")
QUIL_DB_SLOT(EngineOperations, close, 2);
QUIL_DB_SLOT(EngineOperations, insert, 8);
QUIL_DB_SLOT(EngineOperations, applyFieldEdits, 10);
QUIL_DB_SLOT(EngineOperations, property, 17);
static_assert(sizeof(EngineOperations) == 18 * sizeof(void*), "18 slots");
QUIL_DB_SLOT(CursorOperations, columnValue, 6);
QUIL_DB_SLOT(CursorOperations, rowIdentity, 11);
QUIL_DB_SLOT(CursorOperations, beginEdit, 13);
static_assert(sizeof(CursorOperations) == 14 * sizeof(void*), "14 slots");
#undef QUIL_DB_SLOT

}  // namespace quil::db
