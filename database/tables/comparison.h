// The comparison operators of row filters and of SQL conditions, and how a
// column's value compares with a literal or with another column's value.
//
// A missing value makes every comparison false (IS NULL aside), <> is
// exactly the negation of = for values that are there, texts compare
// ignoring case through the run-time's case-fold table, numbers compare by
// value whatever their width (an integer column against 2.5 is not
// truncated), dates and times field by field. Booleans and binary values
// never compare.
#pragma once
#include <cstdint>
#include <string>

#include "value.h"

namespace quil::db {

enum class CompareOp : uint8_t {
  kEqual = 0,
  kLess = 1,
  kGreater = 2,
  kLessEqual = 3,
  kGreaterEqual = 4,
  kNotEqual = 5,
  kLike = 6,
  kNotLike = 7,
  kIsNull = 8,
  kIsNotNull = 9,
  kAnd = 0x40,
  kOr = 0x41,
};

inline bool isComparison(CompareOp op) { return uint8_t(op) <= uint8_t(CompareOp::kIsNotNull); }
inline bool takesOperand(CompareOp op) {
  return op != CompareOp::kIsNull && op != CompareOp::kIsNotNull;
}

// The operator seen from the other side: a < b is b > a.
CompareOp mirrored(CompareOp op);

// A literal of a comparison, read once for the type of the column it meets.
struct Literal {
  std::string text;
  bool numeric = false;  // read as a number (numeric columns)
  double number = 0;
  bool fieldsValid = false;  // read as a date or time (date and time columns)
  uint16_t fields[3] = {};
};

// Reads `text` as the literal of a comparison against a column of `type`.
Literal prepareLiteral(const std::string& text, uint8_t type);

// column op literal.
bool compareWithLiteral(CompareOp op, const Value& column, const Literal& literal);
// left op right, both column values.
bool compareValues(CompareOp op, const Value& left, const Value& right);

// LIKE: "%" any run of bytes, "_" exactly one byte, anything else itself,
// case-sensitively, over the whole value. Time linear in the value for a
// given pattern: no backtracking beyond the last "%".
bool likeMatches(const std::string& value, const std::string& pattern);

}  // namespace quil::db
