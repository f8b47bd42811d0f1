// A whole-file check of an open database, for applications and tests: every
// tree is walked from the catalog, page by page, and what its pages must
// satisfy together is checked:
//   - each page is reached at most once, and only from one tree;
//   - each page has the kind its depth implies (interior above, the tree's
//     leaf kind at the bottom, every leaf at the same depth) and its level's
//     tag (the number of the level's leftmost page);
//   - keys are in order within and across pages (strictly where keys are
//     unique), and each child holds only keys between its separator and the
//     next one;
//   - the BLOB pieces of "sys$blob" are consistent: each directory lists
//     pieces that exist, with their kinds and lengths, no piece is listed
//     twice and no directory lies on a cycle;
// and the pages no tree reaches are counted. Key order is checked under the
// key columns the system tables give each tree (system_tables.h), or those
// given in the options; where neither says, only the separators are.
//
// The check reads through the page cache and changes nothing. It reports the
// file's problems in the report and returns an error only when it could not
// read the file at all (a failed read, an unusable database).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "database_file.h"
#include "system_tables.h"

namespace quil::db {

struct IntegrityOptions {
  // Key columns by tree name, before those the system tables give.
  TreeKeyColumns keyColumns;
  uint32_t maxProblems = 20;  // problems kept as text; the rest are only counted
};

struct TreeIntegrity {
  std::string name;  // "" for the catalog
  uint32_t root = 0;
  uint32_t depth = 0;  // levels of pages: 1 for a lone leaf
  uint32_t pages = 0;
  uint64_t liveRecords = 0;
  uint64_t deletedRecords = 0;
  bool keyOrderChecked = false;  // false when its key columns are not known
};

struct IntegrityReport {
  std::vector<std::string> problems;  // the first problems found, one sentence each
  uint32_t problemCount = 0;          // every problem found
  std::vector<TreeIntegrity> trees;   // the catalog first, then in catalog order
  uint32_t pages = 0;                 // pages in the file
  uint32_t unreachedPages = 0;        // pages no tree reaches
  uint32_t blobs = 0;                 // BLOBs: pieces no directory lists

  bool sound() const { return problemCount == 0; }
  // The figures and the problems, a line each.
  std::string text() const;
};

StorageError checkIntegrity(DatabaseFile& db, IntegrityReport* report,
                            const IntegrityOptions& options = {});

}  // namespace quil::db
