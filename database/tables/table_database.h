// The relational layer of the built-in engine over one open database file:
// the schema of every user table kept in memory, create table, add column,
// insert with its constraint checks, filtered table cursors (which delete
// and update rows, see table_cursor.h), the table and column listings, and
// an error code with a message for every refusal.
//
// Checks come before changes: a row that is refused (NOT NULL, unknown
// column, bad date or time, a value out of its column's range, a key that
// is taken, a row longer than a page) leaves nothing behind, BLOB pieces
// included.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "database/storage/database_file.h"
#include "row_filter.h"
#include "schema.h"
#include "table_errors.h"
#include "value.h"

namespace quil::db {

class TableCursor;

// One supplied value of insert: the column's name and the value as text.
struct ColumnInput {
  std::string column;
  std::string text;
};

// A result listing (tables, columns): named columns and rows of values.
struct Listing {
  std::vector<std::string> columns;
  std::vector<std::vector<Value>> rows;
};

class TableDatabase {
 public:
  static StorageError create(StorageFileSystem& fs, const std::string& path,
                             std::unique_ptr<TableDatabase>* out,
                             const DatabaseOptions& options = DatabaseOptions());
  static StorageError open(StorageFileSystem& fs, const std::string& path,
                           std::unique_ptr<TableDatabase>* out,
                           const DatabaseOptions& options = DatabaseOptions());
  ~TableDatabase();
  // Commits and closes the file.
  StorageError close();

  // Key positions are 0-based positions in `columns`, in key order.
  void createTable(const std::string& name, const std::vector<ColumnDefinition>& columns,
                   const std::vector<uint32_t>& keyPositions);
  void addColumn(const std::string& table, const ColumnDefinition& column);
  void insertRow(const std::string& table, const std::vector<ColumnInput>& values);

  // A cursor over the rows of `table` that pass `filter`, giving the named
  // columns ("*" for all, in the table's column order). Null when the table,
  // a named column or a filter column is unknown; `unknownColumn` then names
  // the column (empty for an unknown table).
  std::unique_ptr<TableCursor> openTableCursor(const std::string& table,
                                               const std::vector<std::string>& columns,
                                               RowFilter filter,
                                               std::string* unknownColumn = nullptr);

  // Tables by name ("TableName"); the columns of one table by name
  // ("ColumnName", "FieldType", "IsPrimary", "NotNull", "Length"), false
  // when the table is unknown.
  bool listTables(Listing* out);
  bool listColumns(const std::string& table, Listing* out);

  void commit();
  void rollback();

  int32_t lastErrorCode() const { return errorCode_; }
  const std::string& lastErrorMessage() const { return errorMessage_; }
  void clearError() { errorCode_ = 0; }
  void setError(int32_t code, std::string message);
  // Reports a failure of the file underneath (code 2007); false when `e` is success.
  bool storageFailed(StorageError e);

  const TableSchema* findTable(const std::string& name) const;
  const std::vector<std::unique_ptr<TableSchema>>& tables() const { return tables_; }
  DatabaseFile& file() { return *file_; }

  // Converts a value text for a column (insert and update share it); false
  // with the error set when the text does not fit the column. BLOB types
  // come back as text or binary; the caller stores them.
  bool convertText(const ColumnSchema& column, const std::string& text, Value* out);
  // The checks every new row passes before anything is stored: NOT NULL,
  // lengths, the row's size, the key's form. `values` is indexed by column
  // number; BLOB types count by their reference.
  bool checkRow(const TableSchema& table, const std::vector<Value>& values);
  // Stores the BLOB values of `values` (replacing bytes by identifiers) and
  // builds the record; on failure stores nothing and sets the error.
  bool buildRecord(const TableSchema& table, std::vector<Value>& values,
                   const std::vector<uint8_t>& order, std::vector<uint8_t>* record,
                   std::vector<uint32_t>* storedBlobs);
  // The primary key of a row given by its values.
  Key rowKey(const TableSchema& table, const std::vector<Value>& values);

 private:
  explicit TableDatabase(std::unique_ptr<DatabaseFile> file) : file_(std::move(file)) {}
  StorageError loadTables();
  StorageError loadTable(int32_t identifier, const std::string& name,
                         std::unique_ptr<TableSchema>* out);
  StorageError insertSystemRow(const char* tree, const std::vector<uint8_t>& keyColumns,
                               const std::vector<uint8_t>& record);
  TableSchema* findTableMutable(const std::string& name);

  std::unique_ptr<DatabaseFile> file_;
  std::vector<std::unique_ptr<TableSchema>> tables_;
  int32_t errorCode_ = 0;
  std::string errorMessage_;
};

}  // namespace quil::db
