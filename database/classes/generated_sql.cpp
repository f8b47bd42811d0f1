/*
 * Builds SQL text from names and values by wrapping them in brackets or single quotes, with the
 * closing character doubled inside. updateStatements splits each edit's identity at its first '!'
 * into a table and a column. It merges edits whose condition matches exactly and whose table
 * matches ignoring case into one UPDATE. It writes to out only after every edit has passed its
 * checks, so a refused list leaves out empty. insertStatement pairs each column with its quoted
 * value in list order.
 */
#include "generated_sql.h"

#include "runtime/base/case_fold.h"

namespace quil::db {

namespace {

// Copies text and writes c twice wherever it occurs: doubled("a]b", ']') gives "a]]b".
std::string doubled(const std::string& text, char c) {
  std::string out;
  for (char x : text) {
    out += x;
    if (x == c) out += c;
  }
  return out;
}

struct UpdateGroup {
  std::string table;
  std::string condition;
  std::string assignments;
};

}  // namespace

std::string bracketedName(const std::string& name) { return "[" + doubled(name, ']') + "]"; }

std::string quotedText(const std::string& text) { return "'" + doubled(text, '\'') + "'"; }

bool updateStatements(const std::vector<IdentifiedEdit>& edits, std::vector<std::string>* out) {
  out->clear();
  std::vector<UpdateGroup> groups;
  for (const IdentifiedEdit& e : edits) {
    const size_t bang = e.identity.find('!');
    if (bang == std::string::npos || bang + 1 == e.identity.size() ||
        e.condition.find_first_not_of(' ') == std::string::npos)
      return false;
    const std::string table = e.identity.substr(0, bang);
    const std::string assignment =
        bracketedName(e.identity.substr(bang + 1)) + " = " + quotedText(e.text);
    UpdateGroup* group = nullptr;
    // Groups are unique by folded table and condition, so at most one can match; a group keeps the
    // table spelling of its first edit.
    for (UpdateGroup& g : groups)
      if (g.condition == e.condition &&
          equalFolded(g.table.data(), g.table.size(), table.data(), table.size()))
        group = &g;
    if (group) {
      group->assignments += ", " + assignment;
    } else {
      groups.push_back({table, e.condition, assignment});
    }
  }
  for (const UpdateGroup& g : groups)
    out->push_back("UPDATE " + bracketedName(g.table) + " SET " + g.assignments + " WHERE " +
                   g.condition);
  return true;
}

std::string insertStatement(const std::string& table, const std::vector<InsertEntry>& entries) {
  std::string names, values;
  for (const InsertEntry& e : entries) {
    if (!names.empty()) names += ", ", values += ", ";
    names += bracketedName(e.column);
    values += quotedText(e.value);
  }
  return "INSERT INTO " + bracketedName(table) + " (" + names + ") VALUES (" + values + ")";
}

}  // namespace quil::db
