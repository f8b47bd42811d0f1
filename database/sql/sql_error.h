// Error codes of the SQL layer. The table layer's own codes (2000 and up)
// pass through unchanged.
#pragma once
#include <cstdint>
#include <string>

namespace quil::db::sql {

constexpr int32_t kErrorSyntax = 200;
constexpr int32_t kErrorInvalidName = 201;  // invalid name or clause
constexpr int32_t kErrorUnknownTable = 202;
constexpr int32_t kErrorInternal = 203;
constexpr int32_t kErrorAmbiguous = 205;
constexpr int32_t kErrorUnknownColumn = 206;  // or an empty table definition
constexpr int32_t kErrorMismatchedInsert = 208;

struct SqlError {
  int32_t code = 0;
  std::string message;
  bool failed() const { return code != 0; }
};

}  // namespace quil::db::sql
