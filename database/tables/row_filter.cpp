/*
 * Builds a filter tree in a flat node array, binds it to a table and reads parts of it back. The
 * add methods append a node and return its index, which addLogical and setRoot take as operands.
 * bind() must run before evaluation: it turns column names into numbers and types, and parses each
 * literal for the column it meets.
 */
#include "row_filter.h"

namespace quil::db {

int32_t RowFilter::addComparison(CompareOp op, std::string column, std::string literal) {
  FilterNode node;
  node.op = op;
  node.column = std::move(column);
  node.literal = std::move(literal);
  nodes_.push_back(std::move(node));
  return int32_t(nodes_.size() - 1);
}

int32_t RowFilter::addColumnComparison(CompareOp op, std::string column, std::string rightColumn) {
  const int32_t at = addComparison(op, std::move(column), std::string());
  nodes_[at].rightIsColumn = true;
  nodes_[at].rightColumn = std::move(rightColumn);
  return at;
}

int32_t RowFilter::addValueComparison(CompareOp op, std::string column, Value value) {
  const int32_t at = addComparison(op, std::move(column), std::string());
  nodes_[at].rightIsValue = true;
  nodes_[at].rightValue = std::move(value);
  return at;
}

int32_t RowFilter::addLogical(CompareOp op, int32_t left, int32_t right) {
  FilterNode node;
  node.op = op;
  node.left = left;
  node.right = right;
  nodes_.push_back(std::move(node));
  return int32_t(nodes_.size() - 1);
}

// Logical nodes are skipped. The first unknown name stops binding, and nodes before it stay bound.
bool RowFilter::bind(const TableSchema& table, std::string* unknownColumn) {
  for (FilterNode& node : nodes_) {
    if (!isComparison(node.op)) continue;
    const ColumnSchema* column = table.findColumn(node.column);
    if (!column) {
      *unknownColumn = node.column;
      return false;
    }
    node.number = column->number;
    node.type = column->type;
    if (node.rightIsColumn) {
      const ColumnSchema* right = table.findColumn(node.rightColumn);
      if (!right) {
        *unknownColumn = node.rightColumn;
        return false;
      }
      node.rightNumber = right->number;
    } else if (!node.rightIsValue) {
      // A literal is parsed for the left column's type, while a value operand is compared as
      // given.
      node.prepared = prepareLiteral(node.literal, node.type);
    }
  }
  return true;
}

bool RowFilter::leaf(const FilterNode& node, const Value& left, const Value* right) const {
  if (right) return compareValues(node.op, left, *right);
  if (node.rightIsValue) return compareValues(node.op, left, node.rightValue);
  return compareWithLiteral(node.op, left, node.prepared);
}

// Walks from the root through AND nodes only, so comparisons under an OR never appear. Right is
// pushed before left, which keeps left-to-right order. Example: (a = 1 AND (b = 2 OR c = 3)) AND d
// = 4 gives a = 1 and d = 4.
std::vector<const FilterNode*> RowFilter::conjuncts() const {
  std::vector<const FilterNode*> out;
  std::vector<int32_t> pending;
  if (root_ >= 0) pending.push_back(root_);
  while (!pending.empty()) {
    const int32_t at = pending.back();
    pending.pop_back();
    const FilterNode& node = nodes_[at];
    if (node.op == CompareOp::kAnd) {
      if (node.right >= 0) pending.push_back(node.right);
      if (node.left >= 0) pending.push_back(node.left);
    } else if (isComparison(node.op)) {
      out.push_back(&node);
    }
  }
  return out;
}

}  // namespace quil::db
