// Helpers of the table layer's tests: a database in memory, tables from a
// compact description, and rows read back as text.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "database/storage/memory_file.h"
#include "database/tables/table_cursor.h"
#include "database/tables/table_database.h"

namespace quil::db::test {

std::unique_ptr<TableDatabase> newDatabase(MemoryFileSystem& fs);
std::unique_ptr<TableDatabase> reopenDatabase(MemoryFileSystem& fs,
                                              std::unique_ptr<TableDatabase> db);

ColumnDefinition column(const std::string& name, uint8_t type, bool nullable = true);

// Inserts one row given as (column, text) pairs; returns the error code.
int32_t insert(TableDatabase& db, const std::string& table, const std::vector<ColumnInput>& values);

// The rows of `table` passing `filter`, each as its columns' texts joined
// by "|" in table column order, a missing value as "-".
std::vector<std::string> rows(TableDatabase& db, const std::string& table,
                              RowFilter filter = RowFilter());

// A filter of one comparison with a literal.
RowFilter where(const std::string& column, CompareOp op, const std::string& literal);

// The live rows of "sys$blob": every stored BLOB piece.
size_t blobPieces(TableDatabase& db);

}  // namespace quil::db::test
