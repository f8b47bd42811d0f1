// The system tables' columns: ordinary table trees whose rows describe the
// user tables ("sys$tables") and their columns ("sys$fields"), and the key
// columns each is ordered by.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "database_file.h"

namespace quil::db {

// "sys$tables": one row per user table, in table-name order.
constexpr uint8_t kTablesIdentifier = 0;  // integer: the table identifier
constexpr uint8_t kTablesName = 1;        // varchar: the name as the user gave it
inline const std::vector<uint8_t> kTablesKeyColumns = {kTablesName};

// "sys$fields": one row per column of a user table, by table and then by
// column name; a table's columns are the rows whose key begins with its
// identifier's key component.
constexpr uint8_t kFieldsTable = 0;     // integer: the table identifier
constexpr uint8_t kFieldsNumber = 1;    // integer: column number, from 0 in order of definition
constexpr uint8_t kFieldsName = 2;      // varchar: column name
constexpr uint8_t kFieldsNullable = 3;  // smallint: 1 accepts NULL, 0 declared NOT NULL
constexpr uint8_t kFieldsType = 4;      // smallint: the value type code
constexpr uint8_t kFieldsKeyPosition =
    5;  // smallint: position in the primary key from 1; absent outside it
constexpr uint8_t kFieldsLength = 6;  // integer: never written
inline const std::vector<uint8_t> kFieldsKeyColumns = {kFieldsTable, kFieldsName};

// Key columns by tree name.
using TreeKeyColumns = std::map<std::string, std::vector<uint8_t>>;

// The key columns of the trees the system tables describe: the system trees
// themselves ("sys$blob" by identifier) and every user table's tree, named
// by the table identifier in decimal and keyed by the columns whose key
// position is set, in that order (by identifier when there are none). A key
// column numbered above 255 or key positions other than 1, 2, ... give
// kDamaged: no record could be ordered by them.
StorageError readTreeKeyColumns(DatabaseFile& db, TreeKeyColumns* out);

}  // namespace quil::db
