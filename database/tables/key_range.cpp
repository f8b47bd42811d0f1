/*
 * Turns a filter's AND chain into a key range for a table cursor. For each primary-key column in
 * order, tighten() folds every conjunct on that column into a lower and an upper bound. When the
 * bounds are equal, the column is fixed: its encoded value joins the shared prefix and the next
 * key column is tried. The first column that is not fixed yields lower and upper keys and ends the
 * planning. A column of a type with no range stops the walk, keeping the prefix gathered so far.
 */
#include "key_range.h"

#include <cmath>
#include <cstring>

namespace quil::db {
namespace {

// A bound on one key column, as the value to encode.
struct Bound {
  bool set = false;
  Value value;
};

// Encodes the value big-endian in its stored width (2, 4, 8 or 6 bytes) and appends it through
// appendKeyComponent. A double's bit pattern goes high half first.
void appendComponent(Key& key, const Value& v) {
  uint8_t bytes[8];
  ColumnValue stored;
  stored.type = v.type;
  stored.data = bytes;
  switch (v.type) {
    case kSmallIntValue:
      writeBE16(bytes, uint16_t(v.integer));
      stored.length = 2;
      break;
    case kIntegerValue:
      writeBE32(bytes, uint32_t(v.integer));
      stored.length = 4;
      break;
    case kDoubleValue: {
      uint64_t bits;
      std::memcpy(&bits, &v.number, 8);
      writeBE32(bytes, uint32_t(bits >> 32));
      writeBE32(bytes + 4, uint32_t(bits));
      stored.length = 8;
      break;
    }
    default:  // date, time
      for (int i = 0; i < 3; ++i) writeBE16(bytes + 2 * i, v.fields[i]);
      stored.length = 6;
      break;
  }
  appendKeyComponent(key, stored);
}

// The right operand of a comparison read for a key column of `type`: a
// number for numeric columns, fields for dates and times. False when it
// cannot bound the column.
bool operandFor(const FilterNode& node, uint8_t type, double* number, uint16_t fields[3]) {
  // Column-to-column comparisons give no bound, because the right side varies by row.
  if (node.rightIsColumn) return false;
  if (type == kDateValue || type == kTimeValue) {
    if (node.rightIsValue) {
      if (node.rightValue.type != type) return false;
      std::memcpy(fields, node.rightValue.fields, sizeof node.rightValue.fields);
      return true;
    }
    if (!node.prepared.fieldsValid) return false;
    std::memcpy(fields, node.prepared.fields, sizeof node.prepared.fields);
    return true;
  }
  if (node.rightIsValue) {
    if (!node.rightValue.isNumeric()) return false;
    *number = node.rightValue.asDouble();
  } else {
    if (!node.prepared.numeric) return false;
    *number = node.prepared.number;
  }
  // A NaN operand gives no bound, which leaves the range wider but never excludes a passing row.
  return !std::isnan(*number);
}

// Tightens the bounds of one key column by one comparison. Integer bounds
// are rounded inwards (x < 2.5 allows at most 2); out of range bounds
// either empty the range or drop out.
void tighten(const FilterNode& node, uint8_t type, Bound* lower, Bound* upper, bool* empty) {
  double x = 0;
  uint16_t fields[3] = {};
  if (!operandFor(node, type, &x, fields)) return;
  CompareOp op = node.op;
  if (op != CompareOp::kEqual && op != CompareOp::kLess && op != CompareOp::kLessEqual &&
      op != CompareOp::kGreater && op != CompareOp::kGreaterEqual)
    return;
  const bool wantLower =
      op == CompareOp::kEqual || op == CompareOp::kGreater || op == CompareOp::kGreaterEqual;
  const bool wantUpper =
      op == CompareOp::kEqual || op == CompareOp::kLess || op == CompareOp::kLessEqual;
  Value lo, hi;
  lo.type = hi.type = type;
  if (type == kSmallIntValue || type == kIntegerValue) {
    const double min = type == kSmallIntValue ? -32768.0 : -2147483648.0;
    const double max = type == kSmallIntValue ? 32767.0 : 2147483647.0;
    // Example for x = 2.5: > and >= both give l = 3, and < and <= both give h = 2. For x = 2, >
    // gives l = 3 and < gives h = 1.
    double l = op == CompareOp::kGreater ? std::floor(x) + 1 : std::ceil(x);
    double h = op == CompareOp::kLess ? std::ceil(x) - 1 : std::floor(x);
    if (wantLower) {
      // A lower bound above the type's maximum means no row can pass. One below the minimum bounds
      // nothing and is dropped as kNoValue.
      if (l > max)
        *empty = true;
      else if (l >= min)
        lo.integer = int64_t(l);
      else
        lo.type = kNoValue;
    }
    if (wantUpper) {
      if (h < min)
        *empty = true;
      else if (h <= max)
        hi.integer = int64_t(h);
      else
        hi.type = kNoValue;
    }
  } else if (type == kDoubleValue) {
    if (x == 0) return;  // 0 and -0 are equal but keyed apart
    lo.number = hi.number = x;
  } else if (type == kDateValue || type == kTimeValue) {
    std::memcpy(lo.fields, fields, sizeof lo.fields);
    std::memcpy(hi.fields, fields, sizeof hi.fields);
  } else {
    return;
  }
  // Only a tighter bound replaces the current one: under compareForSort, the larger lower bound
  // and the smaller upper bound win.
  if (wantLower && lo.type != kNoValue && (!lower->set || compareForSort(lo, lower->value) > 0)) {
    lower->set = true;
    lower->value = lo;
  }
  if (wantUpper && hi.type != kNoValue && (!upper->set || compareForSort(hi, upper->value) < 0)) {
    upper->set = true;
    upper->value = hi;
  }
}

bool rangeable(uint8_t type) {
  return type == kSmallIntValue || type == kIntegerValue || type == kDoubleValue ||
         type == kDateValue || type == kTimeValue;
}

}  // namespace

KeyRange planKeyRange(const TableSchema& table, const RowFilter& filter) {
  KeyRange range;
  const std::vector<const FilterNode*> conjuncts = filter.conjuncts();
  if (conjuncts.empty()) return range;
  for (uint8_t number : table.keyColumns) {
    const ColumnSchema* column = table.columnByNumber(number);
    if (!column || !rangeable(column->type)) return range;
    Bound lower, upper;
    for (const FilterNode* node : conjuncts)
      if (node->number == number) tighten(*node, column->type, &lower, &upper, &range.empty);
    if (range.empty) return range;
    // Example with integer key (a, b) and a = 3 AND b > 5 AND b <= 9: a fixes the prefix to [3],
    // then b yields lower [3, 6] and upper [3, 9].
    if (lower.set && upper.set) {
      const int c = compareForSort(lower.value, upper.value);
      // Crossed bounds, as in x > 5 AND x < 3, leave no row.
      if (c > 0) {
        range.empty = true;
        return range;
      }
      if (c == 0) {
        appendComponent(range.prefix, lower.value);  // fixed: on to the next key column
        continue;
      }
    }
    if (lower.set) {
      range.hasLower = true;
      range.lower = range.prefix;
      appendComponent(range.lower, lower.value);
    }
    if (upper.set) {
      range.hasUpper = true;
      range.upper = range.prefix;
      appendComponent(range.upper, upper.value);
    }
    return range;
  }
  return range;
}

}  // namespace quil::db
