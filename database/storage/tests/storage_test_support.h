// Helpers shared by the storage tests: databases in memory, rows of a small
// keyed table, reading a tree back, and a structural check of a whole tree.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "database/storage/database_file.h"
#include "database/storage/memory_file.h"
#include "database/storage/tree_cursor.h"

namespace quil::db::test {

constexpr char kDatabasePath[] = "test.db";

// Fails the test with the error's message unless `e` is success.
#define EXPECT_STORED(expr) EXPECT_EQ(::quil::db::StorageError::kNone, (expr)) << #expr
#define ASSERT_STORED(expr) ASSERT_EQ(::quil::db::StorageError::kNone, (expr)) << #expr

std::unique_ptr<DatabaseFile> createDatabase(MemoryFileSystem& fs,
                                             const DatabaseOptions& options = {});
std::unique_ptr<DatabaseFile> openDatabase(MemoryFileSystem& fs,
                                           const DatabaseOptions& options = {});

// A row of the test tables: integer key in column 0, text in column 1.
std::vector<uint8_t> makeRow(uint32_t identifier, int32_t key, const std::string& text);
int32_t rowKey(const uint8_t* record);
std::string rowText(const uint8_t* record);

// The key of a row whose column 0 holds `key`.
Key integerKey(int32_t key);

// A table keyed by its column 0, created in `db`.
inline const std::vector<uint8_t> kKeyedByColumn0 = {0};

// Inserts one row; the record identifier comes from the database.
StorageError insertRow(DatabaseFile& db, const std::string& tree, int32_t key,
                       const std::string& text);

// Every live record of a tree in cursor order, as (key column 0, text).
std::vector<std::pair<int32_t, std::string>> readRows(DatabaseFile& db, const std::string& tree);

// Writes a BLOB piece by hand into "sys$blob": identifier, kind, bytes.
void putPiece(DatabaseFile& db, uint32_t id, uint32_t kind, const std::vector<uint8_t>& bytes);
// The bytes of a BLOB directory holding these (piece, length) pairs.
std::vector<uint8_t> pairs(std::initializer_list<std::pair<uint32_t, uint32_t>> list);

// Walks a whole tree page by page and reports the first thing wrong with it
// (empty when it is sound): page kinds, records in key order, every child's
// keys between its separator and the next one, all leaves at one depth.
std::string checkTree(DatabaseFile& db, const std::string& tree,
                      const std::vector<uint8_t>& keyColumns);

}  // namespace quil::db::test

namespace quil::db {
// Failed expectations name the error.
inline void PrintTo(StorageError e, std::ostream* out) { *out << storageErrorMessage(e); }
}  // namespace quil::db
