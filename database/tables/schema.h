// The in-memory description of a user table: its columns as "sys$fields"
// lists them (by column name under the collation) and its primary key.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace quil::db {

// Column numbers are one byte in every record entry.
constexpr size_t kMaxColumns = 256;

struct ColumnSchema {
  uint8_t number = 0;  // unique within the table, from 0 in order of definition
  std::string name;
  bool nullable = true;     // false when declared NOT NULL
  uint8_t type = 0;         // value type code
  uint8_t keyPosition = 0;  // position in the primary key from 1; 0 outside it
};

struct TableSchema {
  std::string name;
  int32_t identifier = 0;
  std::vector<ColumnSchema> columns;  // in "sys$fields" order: by name under the collation
  std::vector<uint8_t> keyColumns;    // column numbers in key order

  // The column of that name, ignoring case; null when there is none.
  const ColumnSchema* findColumn(const std::string& name) const;
  const ColumnSchema* columnByNumber(uint8_t number) const;
  std::string treeName() const { return std::to_string(identifier); }
};

// A column as create table and add column take it.
struct ColumnDefinition {
  std::string name;
  uint8_t type = 0;
  bool nullable = true;
};

}  // namespace quil::db
