// The built-in engine behind the engine and cursor operation tables: a
// table database on one file, its SQL statements, and cursors over tables,
// listings and SELECT results.
//
// Table cursors update and delete the row they stand on by its exact
// record key (the table layer's cursor), never through generated text; a
// write to a database opened read-only fails with an error like any other.
// Commit and rollback first finish every open table cursor (the rows an
// update set aside are inserted before commit; rollback drops them with the
// rest), so neither half-applies a cursor's work nor brings back a row it
// deleted; such a cursor is then at its end. Cursors over rows held in
// memory (listings, SELECT results) refuse changes with an error.
#pragma once
#include <memory>
#include <string>

#include "database/storage/storage_file.h"
#include "engine_interface.h"

namespace quil::db {

// The built-in engine's table (filled once).
const EngineOperations& builtInEngineOperations();

// A new database file at `path`, or an existing one opened read-write
// (read-only when it cannot be written). Null on failure, with the reason in `error`.
void* createBuiltInDatabase(StorageFileSystem& fs, const std::string& path, std::string* error);
void* openBuiltInDatabase(StorageFileSystem& fs, const std::string& path, std::string* error);

// Whether an engine handle of the built-in engine has its file read-only.
bool builtInDatabaseReadOnly(void* engine);

// The cursor table of the cursor an engine operation handed out.
const CursorOperations& builtInCursorOperations();

}  // namespace quil::db
