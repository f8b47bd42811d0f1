/*
 * Decides the comparison operators of row filters by reducing each pair to a three-way result:
 * numbers as doubles or exact integers, texts case-folded, and dates and times field by field.
 * holds() then turns that result into the operator's truth. prepareLiteral parses a literal once
 * for the column type it meets, and compareWithLiteral reuses it on each row. compareValues serves
 * column-to-column and value operands, and LIKE goes through likeMatches, a left-to-right segment
 * matcher.
 */
#include "comparison.h"

#include <cstring>

#include "runtime/base/case_fold.h"
#include "value_text.h"

namespace quil::db {
namespace {

// Maps a three-way result (negative, zero or positive) onto an ordering operator. LIKE, NULL tests
// and logical operators fall to false, because callers settle them before calling.
bool holds(CompareOp op, int c) {
  switch (op) {
    case CompareOp::kEqual:
      return c == 0;
    case CompareOp::kLess:
      return c < 0;
    case CompareOp::kGreater:
      return c > 0;
    case CompareOp::kLessEqual:
      return c <= 0;
    case CompareOp::kGreaterEqual:
      return c >= 0;
    case CompareOp::kNotEqual:
      return c != 0;
    default:
      return false;
  }
}

int compareDoubles(double a, double b) { return a < b ? -1 : a > b ? 1 : 0; }

// Compares the three 16-bit fields in order, and the first difference decides.
int compareFields(const uint16_t* a, const uint16_t* b) {
  for (int i = 0; i < 3; ++i)
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  return 0;
}

int compareTexts(const std::string& a, const std::string& b) {
  return compareFolded(a.data(), a.size(), b.data(), b.size());
}

bool isNaN(double d) { return d != d; }

// Whether `segment` ("_" matching any byte) matches `value` at `at`.
bool segmentAt(const std::string& value, size_t at, const char* segment, size_t length) {
  // Callers must keep at + length inside `value`, because nothing is bounds-checked here.
  for (size_t i = 0; i < length; ++i)
    if (segment[i] != '_' && segment[i] != value[at + i]) return false;
  return true;
}

}  // namespace

CompareOp mirrored(CompareOp op) {
  switch (op) {
    case CompareOp::kLess:
      return CompareOp::kGreater;
    case CompareOp::kGreater:
      return CompareOp::kLess;
    case CompareOp::kLessEqual:
      return CompareOp::kGreaterEqual;
    case CompareOp::kGreaterEqual:
      return CompareOp::kLessEqual;
    default:
      return op;
  }
}

// The text is kept in every case for LIKE and text columns. Numeric types also parse a number, and
// dates and times fill `fields`. fieldsValid stays false when the text does not parse as a date or
// time.
Literal prepareLiteral(const std::string& text, uint8_t type) {
  Literal literal;
  literal.text = text;
  switch (type) {
    case kSmallIntValue:
    case kIntegerValue:
    case kFloatValue:
    case kDoubleValue:
      literal.numeric = true;
      literal.number = parseNumber(text);
      break;
    case kDateValue:
      literal.fieldsValid = parseDateText(text, literal.fields);
      break;
    case kTimeValue:
      literal.fieldsValid = parseTimeText(text, literal.fields);
      break;
    default:
      break;
  }
  return literal;
}

bool compareWithLiteral(CompareOp op, const Value& column, const Literal& literal) {
  if (op == CompareOp::kIsNull) return column.missing();
  if (op == CompareOp::kIsNotNull) return !column.missing();
  if (column.missing()) return false;
  if (op == CompareOp::kLike || op == CompareOp::kNotLike) {
    if (!column.isText()) return false;
    return likeMatches(column.bytes, literal.text) == (op == CompareOp::kLike);
  }
  if (column.isNumeric()) {
    // A numeric column meets only a numeric literal. NaN on either side makes every operator
    // false, including <>.
    if (!literal.numeric || isNaN(column.asDouble()) || isNaN(literal.number)) return false;
    return holds(op, compareDoubles(column.asDouble(), literal.number));
  }
  if (column.isText()) return holds(op, compareTexts(column.bytes, literal.text));
  if (column.type == kDateValue || column.type == kTimeValue)
    return literal.fieldsValid && holds(op, compareFields(column.fields, literal.fields));
  return false;
}

bool compareValues(CompareOp op, const Value& left, const Value& right) {
  if (op == CompareOp::kIsNull) return left.missing();
  if (op == CompareOp::kIsNotNull) return !left.missing();
  if (left.missing() || right.missing()) return false;
  if (op == CompareOp::kLike || op == CompareOp::kNotLike) {
    if (!left.isText() || !right.isText()) return false;
    return likeMatches(left.bytes, right.bytes) == (op == CompareOp::kLike);
  }
  if (left.isNumeric() && right.isNumeric()) {
    if (isNaN(left.asDouble()) || isNaN(right.asDouble())) return false;
    // Two integers are compared as integers, without converting them to double.
    if (left.isInteger() && right.isInteger())
      return holds(op, left.integer < right.integer ? -1 : left.integer > right.integer ? 1 : 0);
    return holds(op, compareDoubles(left.asDouble(), right.asDouble()));
  }
  if (left.isText() && right.isText()) return holds(op, compareTexts(left.bytes, right.bytes));
  if ((left.type == kDateValue || left.type == kTimeValue) && left.type == right.type)
    return holds(op, compareFields(left.fields, right.fields));
  return false;
}

bool likeMatches(const std::string& value, const std::string& pattern) {
  // The pattern is segments between "%" signs. The first must match at the
  // start, the last at the end, and those between at their leftmost place
  // after the previous one: leftmost placement never loses a match.
  size_t segmentStart = 0;
  size_t at = 0;  // where the next segment may begin in `value`
  bool anchored = true;
  for (;;) {
    // Example: pattern "a%b_%c" on "axxbyzc". "a" is anchored at 0, so at = 1. "b_" is searched
    // from 1 and found at 3, so at = 5. The last segment "c" is matched against the value's end at
    // position 6, and the result is true.
    size_t end = pattern.find('%', segmentStart);
    const bool last = end == std::string::npos;
    if (last) end = pattern.size();
    const char* segment = pattern.data() + segmentStart;
    const size_t length = end - segmentStart;
    if (last) {
      // A pattern without any "%" is a single segment that is both first and last, so the whole
      // value must have exactly its length.
      if (anchored) return value.size() - at == length && segmentAt(value, at, segment, length);
      return value.size() - at >= length &&
             segmentAt(value, value.size() - length, segment, length);
    }
    if (anchored) {
      if (value.size() - at < length || !segmentAt(value, at, segment, length)) return false;
      at += length;
    } else if (length > 0) {
      size_t p = at;
      while (p + length <= value.size() && !segmentAt(value, p, segment, length)) ++p;
      if (p + length > value.size()) return false;
      at = p + length;
    }
    anchored = false;
    segmentStart = end + 1;
  }
}

}  // namespace quil::db
