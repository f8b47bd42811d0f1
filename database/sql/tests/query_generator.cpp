/*
 * Generates random tables, rows and queries for the differential test, rendering each statement
 * twice: in this engine's dialect and for SQLite. The constructor fixes the tables from the seed.
 * schemaAndRows must be run in both engines before any query. Every call draws from the same
 * random_ stream, so one seed with the same call order repeats the whole sequence. query picks the
 * sources and one of three shapes. SQLite's text adds brackets, collations, orderings and COALESCE
 * so that both renderings should give the same rows.
 */
#include "query_generator.h"

#include <algorithm>

namespace quil::db::sql::test {

// Makes one to three tables named t0, t1, t2. Each has the integer key id and one to four further
// columns named by kind and position, such as i0 or s1.
QueryGenerator::QueryGenerator(uint32_t seed) : random_(seed) {
  const size_t count = 1 + pick(3);
  for (size_t t = 0; t < count; ++t) {
    GeneratedTable table;
    table.name = "t" + std::to_string(t);
    table.columns.push_back({"id", 'i'});
    const size_t extra = 1 + pick(4);
    for (size_t c = 0; c < extra; ++c) {
      const char kind = "ids"[pick(3)];
      table.columns.push_back({std::string(1, kind) + std::to_string(c), kind});
    }
    tables_.push_back(std::move(table));
  }
}

// Several texts differ only in case, and some contain '_' and '%', so folded comparisons and LIKE
// patterns meet data that tells them apart.
std::string QueryGenerator::textValue() {
  static const char* const kTexts[] = {"",    "a",  "A",   "b", "B",  "ab",  "Ab", "aB",
                                       "abc", "ba", "bab", "c", "ca", "x_y", "%"};
  return kTexts[pick(sizeof kTexts / sizeof kTexts[0])];
}

std::string QueryGenerator::literalFor(char kind) {
  switch (kind) {
    case 'i':
      // Integer columns sometimes get a literal such as -3.5, which no stored whole number equals.
      if (chance(20)) return std::to_string(int(pick(13)) - 6) + ".5";
      return std::to_string(int(pick(13)) - 6);
    case 'd': {
      // Values go in quarter steps from -5 to 5. whole truncates toward zero, so -3 quarters give
      // 0 and the sign is added by hand, as -0.75. -5 quarters give -1 and .25, written -1.25.
      const int quarters = int(pick(41)) - 20;
      const int whole = quarters / 4, part = (quarters < 0 ? -quarters : quarters) % 4;
      static const char* const kParts[] = {"", ".25", ".5", ".75"};
      return (quarters < 0 && whole == 0 ? "-" : "") + std::to_string(whole) + kParts[part];
    }
    default:
      return "'" + textValue() + "'";
  }
}

std::vector<Rendered> QueryGenerator::schemaAndRows() {
  std::vector<Rendered> out;
  for (const GeneratedTable& t : tables_) {
    Rendered create{"create table " + t.name + " (", "CREATE TABLE " + t.name + " ("};
    for (const GeneratedColumn& c : t.columns) {
      create.ours += c.name +
                     (c.kind == 'i'   ? " integer"
                      : c.kind == 'd' ? " double"
                                      : " varchar") +
                     ", ";
      create.sqlite += c.name +
                       (c.kind == 'i'   ? " INTEGER"
                        : c.kind == 'd' ? " REAL"
                                        : " TEXT") +
                       ", ";
    }
    create.ours += "primary key (id))";
    create.sqlite += "PRIMARY KEY (id))";
    out.push_back(create);
    // Up to 15 rows with distinct keys -10, -7, -4 and so on, inserted in shuffled order so that
    // insertion order differs from key order.
    const size_t rows = pick(16);
    std::vector<int> ids;
    for (size_t r = 0; r < rows; ++r) ids.push_back(int(r) * 3 - 10);
    std::shuffle(ids.begin(), ids.end(), random_);
    for (int id : ids) {
      std::string names = "id", values = std::to_string(id);
      for (size_t c = 1; c < t.columns.size(); ++c) {
        if (chance(20)) continue;  // no value
        names += ", " + t.columns[c].name;
        // Stored integers are whole; literals in conditions may not be.
        values += ", " + (t.columns[c].kind == 'i' ? std::to_string(int(pick(13)) - 6)
                                                   : literalFor(t.columns[c].kind));
      }
      // Both engines get the same insert text; a skipped column gets no value.
      std::string insert = "insert into " + t.name + " (" + names + ") values (" + values + ")";
      out.push_back({insert, insert});
    }
  }
  return out;
}

QueryGenerator::Ref QueryGenerator::randomColumn(const std::vector<Source>& from) {
  const Source& s = from[pick(from.size())];
  const GeneratedColumn& c = s.table->columns[pick(s.table->columns.size())];
  // Single-table sources have no alias, so their columns stay unqualified.
  return {s.alias.empty() ? c.name : s.alias + "." + c.name, c.kind};
}

QueryGenerator::Ref QueryGenerator::randomColumnOfKind(const std::vector<Source>& from, char kind,
                                                       bool* found) {
  std::vector<Ref> candidates;
  for (const Source& s : from)
    for (const GeneratedColumn& c : s.table->columns) {
      // Integer and double columns match each other; text only matches text. Every table has the
      // integer id, so a numeric request always finds a candidate, and a request for a column's
      // own kind always finds at least that column.
      const bool numeric = (c.kind == 'i' || c.kind == 'd') && (kind == 'i' || kind == 'd');
      if (c.kind == kind || numeric)
        candidates.push_back({s.alias.empty() ? c.name : s.alias + "." + c.name, c.kind});
    }
  *found = !candidates.empty();
  return *found ? candidates[pick(candidates.size())] : Ref{"", kind};
}

void QueryGenerator::condition(const std::vector<Source>& from, Rendered* out) {
  const size_t terms = 1 + pick(4);
  std::vector<std::string> connectors;
  std::string ours, sqlite;
  size_t open = 0;
  for (size_t i = 0; i < terms; ++i) {
    const Ref left = randomColumn(from);
    std::string o, s;
    const int shape = int(pick(10));
    static const char* const kOps[] = {"=", "<", ">", "<=", ">=", "<>"};
    // Shape 0 is a null test. Shape 1 is a LIKE, but only on text columns; on other columns it
    // falls through to the column comparison of shapes 2 and 3. Every other shape compares against
    // a literal.
    if (shape == 0) {
      const char* op = chance(50) ? " is null" : " is not null";
      o = s = left.text + op;
    } else if (shape == 1 && left.kind == 's') {
      static const char* const kPatterns[] = {"a%", "%b", "_",   "%",   "a_", "%a%",
                                              "A%", "",   "_b%", "x_y", "%%c"};
      const std::string pattern = kPatterns[pick(sizeof kPatterns / sizeof kPatterns[0])];
      const char* op = chance(50) ? " like " : " not like ";
      o = s = left.text + op + "'" + pattern + "'";
    } else if (shape <= 3) {
      bool found;
      const Ref right = randomColumnOfKind(from, left.kind, &found);
      const char* op = kOps[pick(6)];
      o = left.text + " " + op + " " + right.text;
      // On SQLite's side, text comparisons use FOLD.
      s = left.text + " " + op + " " + right.text + (left.kind == 's' ? " COLLATE FOLD" : "");
    } else {
      const char* op = kOps[pick(6)];
      const std::string literal = literalFor(left.kind);
      o = left.text + " " + op + " " + literal;
      s = left.text + " " + op + " " + literal + (left.kind == 's' ? " COLLATE FOLD" : "");
    }
    ours += o;
    sqlite += s;
    // The dialect groups to the right by itself, but SQLite binds AND tighter than OR. So each
    // connector opens a bracket, closed at the end: three terms become x or (y and (z)).
    if (i + 1 < terms) {
      const char* connector = chance(50) ? " and " : " or ";
      ours += connector;
      sqlite += std::string(connector) + "(";
      ++open;
    }
  }
  sqlite += std::string(open, ')');
  out->ours += " where " + ours;
  out->sqlite += " WHERE " + sqlite;
}

std::string QueryGenerator::fromClause(const std::vector<Source>& from) {
  std::string text;
  // Joins are written as comma lists; the aliases p, q and r tell apart two sources that picked
  // the same table.
  for (size_t i = 0; i < from.size(); ++i)
    text +=
        (i ? ", " : "") + from[i].table->name + (from[i].alias.empty() ? "" : " " + from[i].alias);
  return text;
}

Rendered QueryGenerator::plainQuery(const std::vector<Source>& from) {
  std::vector<Ref> items;
  const size_t count = 1 + pick(4);
  for (size_t i = 0; i < count; ++i) items.push_back(randomColumn(from));
  Rendered q{"select ", "SELECT "};
  for (size_t i = 0; i < items.size(); ++i) {
    q.ours += (i ? ", " : "") + items[i].text;
    q.sqlite += (i ? ", " : "") + items[i].text;
  }
  q.ours += " from " + fromClause(from);
  q.sqlite += " FROM " + fromClause(from);
  if (chance(85)) condition(from, &q);
  // Sort items by number or by a column (possibly not shown), then every
  // column as the tie-break the dialect applies by itself.
  std::string ours, sqlite;
  const size_t keys = 1 + pick(2);
  for (size_t k = 0; k < keys; ++k) {
    const bool descending = chance(40);
    std::string o, s;
    if (chance(60)) {
      const size_t index = pick(items.size());
      // Sort positions count from 1 in both renderings; SQLite also gets QUILSORT on text columns.
      o = std::to_string(index + 1);
      s = std::to_string(index + 1) + (items[index].kind == 's' ? " COLLATE QUILSORT" : "");
    } else {
      const Ref r = randomColumn(from);
      o = r.text;
      s = r.text + (r.kind == 's' ? " COLLATE QUILSORT" : "");
    }
    ours += (k ? ", " : "") + o + (descending ? " desc" : "");
    sqlite += (k ? ", " : "") + s + (descending ? " DESC" : "");
  }
  for (size_t i = 0; i < items.size(); ++i)
    sqlite += ", " + std::to_string(i + 1) + (items[i].kind == 's' ? " COLLATE QUILSORT" : "");
  q.ours += " order by " + ours;
  q.sqlite += " ORDER BY " + sqlite;
  return q;
}

Rendered QueryGenerator::groupQuery(const std::vector<Source>& from) {
  const Ref group = randomColumn(from);
  bool found;
  const Ref value = randomColumnOfKind(from, 'i', &found);
  Rendered q{"select " + group.text + ", count(*)", "SELECT " + group.text + ", COUNT(*)"};
  if (found) {
    for (const char* f : {"sum", "min", "max", "avg"}) {
      q.ours += std::string(", ") + f + "(" + value.text + ")";
      // COALESCE turns SQLite's NULL for a group with no non-null values into 0, the value the
      // comparison expects from this engine.
      q.sqlite += std::string(", COALESCE(") + f + "(" + value.text + "), 0)";
    }
  }
  q.ours += " from " + fromClause(from);
  q.sqlite += " FROM " + fromClause(from);
  if (chance(70)) condition(from, &q);
  q.ours += " group by " + group.text;
  // Only SQLite is told to sort, by the group column with QUILSORT for text, so the comparison
  // expects this engine's groups in that order.
  q.sqlite += " GROUP BY " + group.text + " ORDER BY " + group.text +
              (group.kind == 's' ? " COLLATE QUILSORT" : "");
  return q;
}

Rendered QueryGenerator::aggregateQuery(const std::vector<Source>& from) {
  bool found;
  // Any numeric column qualifies, so found is always true because of id.
  const Ref value = randomColumnOfKind(from, 'd', &found);
  Rendered q{"select count(*)", "SELECT COUNT(*)"};
  if (found) {
    for (const char* f : {"avg", "max", "sum", "min"}) {
      q.ours += std::string(", ") + f + "(" + value.text + ")";
      q.sqlite += std::string(", COALESCE(") + f + "(" + value.text + "), 0)";
    }
  }
  q.ours += " from " + fromClause(from);
  q.sqlite += " FROM " + fromClause(from);
  if (chance(70)) condition(from, &q);
  // With no matching rows SQLite would still give one row of aggregates; the HAVING drops it,
  // which is what the comparison expects of this engine.
  q.sqlite += " HAVING COUNT(*) > 0";
  return q;
}

Rendered QueryGenerator::query() {
  std::vector<Source> from;
  // Either one table without alias, or two or three sources aliased p, q, r, each table picked on
  // its own, so repeats are possible.
  const size_t count = chance(50) ? 1 : 2 + pick(2);
  if (count == 1) {
    from.push_back({&tables_[pick(tables_.size())], ""});
  } else {
    for (size_t i = 0; i < count; ++i)
      from.push_back({&tables_[pick(tables_.size())], std::string(1, char('p' + i))});
  }
  // Shapes 0 to 5 give a plain query, 6 to 8 a grouped one, and 9 a whole-table aggregate.
  const int shape = int(pick(10));
  if (shape < 6) return plainQuery(from);
  if (shape < 9) return groupQuery(from);
  return aggregateQuery(from);
}

}  // namespace quil::db::sql::test
