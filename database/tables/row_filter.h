// A row filter: a tree of comparisons joined by AND and OR, bound to a
// table's columns and evaluated on each row a table cursor visits.
//
// The nodes live in one flat array and refer to each other by index, and
// evaluation walks the tree with a stack of its own: a long chain of AND and
// OR from hostile SQL costs memory, never the machine stack, and the tree is
// freed without recursion.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "comparison.h"
#include "schema.h"
#include "value.h"

namespace quil::db {

struct FilterNode {
  CompareOp op = CompareOp::kEqual;
  int32_t left = -1, right = -1;  // AND and OR: the operands; -1 counts as true
  std::string column;             // comparisons: the column on the left
  std::string literal;            // the right operand as text
  bool rightIsColumn = false;     // the right operand is a column of the same table
  std::string rightColumn;
  bool rightIsValue = false;  // the right operand is a value (from another table's row)
  Value rightValue;
  // Set by bind().
  int32_t number = -1;
  uint8_t type = kNoValue;
  int32_t rightNumber = -1;
  Literal prepared;
};

class RowFilter {
 public:
  int32_t addComparison(CompareOp op, std::string column, std::string literal);
  int32_t addColumnComparison(CompareOp op, std::string column, std::string rightColumn);
  int32_t addValueComparison(CompareOp op, std::string column, Value value);
  int32_t addLogical(CompareOp op, int32_t left, int32_t right);
  void setRoot(int32_t root) { root_ = root; }
  int32_t root() const { return root_; }
  bool empty() const { return root_ < 0; }
  const std::vector<FilterNode>& nodes() const { return nodes_; }

  // Looks up every column the comparisons name. False, with the name, when
  // one is not a column of the table.
  bool bind(const TableSchema& table, std::string* unknownColumn);

  // Evaluates the bound filter; `valueOf(columnNumber)` gives the row's
  // value of a column. An empty filter accepts every row.
  template <typename ValueOf>
  bool matches(ValueOf&& valueOf) const;

  // The comparisons that must all hold: the nodes reached from the root
  // through AND only.
  std::vector<const FilterNode*> conjuncts() const;

 private:
  bool leaf(const FilterNode& node, const Value& left, const Value* right) const;
  std::vector<FilterNode> nodes_;
  int32_t root_ = -1;
};

template <typename ValueOf>
bool RowFilter::matches(ValueOf&& valueOf) const {
  if (root_ < 0) return true;
  struct Frame {
    int32_t node;
    bool onRight;
  };
  std::vector<Frame> stack;
  int32_t node = root_;
  for (;;) {
    while (node >= 0 && !isComparison(nodes_[node].op) &&
           (nodes_[node].op == CompareOp::kAnd || nodes_[node].op == CompareOp::kOr)) {
      stack.push_back({node, false});
      node = nodes_[node].left;
    }
    bool result = true;
    if (node >= 0) {
      const FilterNode& n = nodes_[node];
      if (!isComparison(n.op) || n.number < 0) {
        result = false;  // an unknown operator or an unbound node rejects the row
      } else {
        const Value& left = valueOf(n.number);
        result = n.rightIsColumn ? leaf(n, left, &valueOf(n.rightNumber)) : leaf(n, left, nullptr);
      }
    }
    for (;;) {
      if (stack.empty()) return result;
      Frame& frame = stack.back();
      const FilterNode& n = nodes_[frame.node];
      const bool decided = n.op == CompareOp::kAnd ? !result : result;
      if (frame.onRight || decided) {
        stack.pop_back();
        continue;
      }
      frame.onRight = true;
      node = n.right;
      break;
    }
  }
}

}  // namespace quil::db
