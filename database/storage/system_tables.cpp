/*
 * Builds the tree-name-to-key-columns map. The three system trees get fixed columns; one scan of
 * "sys$tables" collects every table identifier, a second scan of "sys$fields" gathers each listed
 * table's (key position, column) pairs, and a last pass sorts those pairs and checks that the
 * positions run 1, 2, ... with no gaps. Both scans stop at the first error from the cursor or the
 * visitor.
 */
#include "system_tables.h"

#include <algorithm>
#include <utility>

#include "tree_cursor.h"

namespace quil::db {
namespace {

// Reads an integer or smallint column; false when it holds neither.
bool readNumber(const uint8_t* record, uint8_t column, int32_t* out) {
  ColumnValue value;
  if (!readColumn(record, recordLength(record), column, &value)) return false;
  if (value.type == kIntegerValue)
    *out = int32_t(readBE32(value.data));
  else if (value.type == kSmallIntValue)
    *out = int16_t(readBE16(value.data));
  else
    return false;
  return true;
}

// Calls `visit` with every live row of a system tree.
template <typename Visit>
StorageError eachRow(DatabaseFile& db, const char* tree, const std::vector<uint8_t>& keyColumns,
                     Visit visit) {
  std::unique_ptr<TreeCursor> cursor;
  StorageError e = db.openTree(tree, Key(), keyColumns, &cursor);
  // found starts true only so the loop is entered. An empty tree gives kNone; otherwise the first
  // cursor or visitor error ends the loop and is returned.
  for (bool found = true; e == StorageError::kNone;) {
    e = cursor->next(&found);
    if (e != StorageError::kNone || !found) break;
    e = visit(cursor->currentRecord());
  }
  return e;
}

}  // namespace

StorageError readTreeKeyColumns(DatabaseFile& db, TreeKeyColumns* out) {
  out->clear();
  (*out)[kSysTables] = kTablesKeyColumns;
  (*out)[kSysFields] = kFieldsKeyColumns;
  (*out)[kSysBlob] = {};
  std::map<uint32_t, std::vector<std::pair<int32_t, int32_t>>>
      keys;  // table -> (key position, column)
  StorageError e = eachRow(db, kSysTables, kTablesKeyColumns, [&](const uint8_t* row) {
    int32_t table;
    if (!readNumber(row, kTablesIdentifier, &table)) return StorageError::kDamaged;
    // operator[] inserts an empty list, so a table with no key columns still gets a tree, ordered
    // by identifier.
    keys[uint32_t(table)];
    return StorageError::kNone;
  });
  if (e == StorageError::kNone) {
    e = eachRow(db, kSysFields, kFieldsKeyColumns, [&](const uint8_t* row) {
      int32_t table, column, position;
      if (!readNumber(row, kFieldsTable, &table) || !readNumber(row, kFieldsNumber, &column))
        return StorageError::kDamaged;
      const auto described =
          keys.find(uint32_t(table));  // columns of tables not listed have no tree
      if (described != keys.end() && readNumber(row, kFieldsKeyPosition, &position))
        described->second.push_back({position, column});
      return StorageError::kNone;
    });
  }
  if (e != StorageError::kNone) return e;
  for (auto& [table, columns] : keys) {
    // The pairs sort by position. Positions {2, 1} become {1, 2}; {1, 3} fails at i = 1 because 3
    // != 2, and a repeated position 1 also fails.
    std::sort(columns.begin(), columns.end());
    std::vector<uint8_t>& keyColumns = (*out)[std::to_string(table)];
    for (size_t i = 0; i < columns.size(); ++i) {
      if (columns[i].first != int32_t(i + 1) || columns[i].second < 0 || columns[i].second > 255)
        return StorageError::kDamaged;
      keyColumns.push_back(uint8_t(columns[i].second));
    }
  }
  return StorageError::kNone;
}

}  // namespace quil::db
