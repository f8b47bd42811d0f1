// A cursor over the rows of one table that pass a filter, in primary-key
// order (record identifier order without a key). It reads the chosen
// columns of the current row, deletes the row, and updates it with the same
// checks insert makes. When the filter fixes or bounds leading key columns
// the cursor seeks to the first row that can pass and stops after the last.
//
// An updated row whose key changes is kept aside and inserted when the
// cursor closes, so that one scan never meets a row twice.
#pragma once
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "database/storage/tree_cursor.h"
#include "key_range.h"
#include "table_database.h"

namespace quil::db {

class TableCursor {
 public:
  ~TableCursor();  // closes
  TableCursor(const TableCursor&) = delete;
  TableCursor& operator=(const TableCursor&) = delete;

  // Moves to the next row that passes the filter (the first after opening);
  // false at the end or on a failure of the file (then lastError() says).
  bool moveNext();

  size_t columnCount() const { return columns_.size(); }
  const std::string& columnName(size_t i) const { return columns_[i]->name; }
  uint8_t columnType(size_t i) const { return columns_[i]->type; }
  uint8_t columnNumber(size_t i) const { return columns_[i]->number; }
  // The current row's value of result column i (a BLOB's bytes loaded);
  // missing when there is no current row.
  const Value& columnValue(size_t i) { return valueOf(columns_[i]->number); }
  // The current row's value of a table column by number.
  const Value& valueOf(uint8_t number);

  // Deletes the current row, and the BLOBs it refers to.
  bool deleteRow();
  // Replaces the given columns (by column number) of the current row with
  // values converted from text. Checked like an insert; false with the
  // database's error set when the new row is refused.
  bool updateRow(const std::vector<std::pair<uint8_t, std::string>>& edits);

  // Inserts the rows kept aside by updates; then the cursor is finished.
  bool close();

  const TableSchema& table() const { return table_; }
  StorageError lastError() const { return error_; }

 private:
  friend class TableDatabase;
  TableCursor(TableDatabase& db, const TableSchema& table, std::vector<const ColumnSchema*> columns,
              RowFilter filter);
  StorageError start();
  bool fail(StorageError e);
  // Every stored column of the current row, BLOBs left as references.
  void readStoredRow(std::vector<Value>* values, std::vector<uint8_t>* order);

  TableDatabase& db_;
  const TableSchema& table_;
  std::vector<const ColumnSchema*> columns_;
  RowFilter filter_;
  KeyRange range_;
  std::unique_ptr<TreeCursor> tree_;
  bool seekPending_ = false;  // the tree cursor sits on the first candidate already
  bool onRow_ = false;
  bool finished_ = false;
  StorageError error_ = StorageError::kNone;
  Key scratchKey_;

  // Values of the current row, decoded when first asked for; sized to the
  // table's highest column number.
  std::vector<Value> values_;
  std::vector<uint64_t> decodedAt_;
  uint64_t rowStamp_ = 1;
  Value missing_;

  std::vector<std::vector<uint8_t>> aside_;  // updated rows whose key changed
  std::set<Key> asideKeys_;
};

}  // namespace quil::db
