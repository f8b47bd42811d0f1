/*
 * Walks the catalog and then every tree it lists, checking that each page is reached once, by one
 * tree. Within each tree it checks that page kinds fit, that all leaves lie at one depth, that
 * separators and leaf keys keep order within the bounds handed down from the parent, and that each
 * level's pages share a tag. `owner_`, indexed by page number, records which tree reached each
 * page and so also yields the count of unreached pages. The records met in the catalog and in
 * "sys$blob" are kept and checked after the walk: catalog entries name the trees to walk, and BLOB
 * pieces and directories are checked for missing, mismatched, shared and cyclic entries. Problems
 * go into the report as text, while read failures and other non-damage errors end the walk.
 */
#include "integrity_check.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "blob_format.h"
#include "record_format.h"
#include "runtime/base/case_fold.h"
#include "tree_search.h"

namespace quil::db {
namespace {

// An empty name stands for the catalog, as in `treeRoot("")`.
std::string labelOf(const std::string& tree) {
  return tree.empty() ? "the catalog" : "tree \"" + tree + "\"";
}

const char* kindName(uint32_t kind) {
  switch (kind) {
    case kCatalogLeaf:
      return "catalog leaf";
    case kTableLeaf:
      return "table leaf";
    default:
      return "interior";
  }
}

int compare(const Key& a, const Key& b) {
  return compareKeys(a.data(), a.size(), b.data(), b.size());
}

// Looks a tree name up ignoring case and returns the first match in the map's order.
const std::vector<uint8_t>* findFolded(const TreeKeyColumns& map, const std::string& name) {
  for (const auto& entry : map)
    if (equalFolded(entry.first.data(), entry.first.size(), name.data(), name.size()))
      return &entry.second;
  return nullptr;
}

struct Piece {
  uint32_t kind = 0;
  uint32_t length = 0;
  std::vector<uint8_t> pairs;  // a directory's
};

class IntegrityWalker {
 public:
  // `owner_` is sized to the page count at construction, with every page starting unreached (-1).
  IntegrityWalker(DatabaseFile& db, IntegrityReport& report, const IntegrityOptions& options)
      : db_(db), report_(report), options_(options), owner_(db.pageCount(), -1) {}

  StorageError run();

 private:
  // Only the first `maxProblems` texts are kept, but every problem is counted.
  void problem(const std::string& text) {
    if (report_.problems.size() < options_.maxProblems) report_.problems.push_back(text);
    ++report_.problemCount;
  }
  StorageError walkTree(const std::string& name, uint32_t root,
                        const std::vector<uint8_t>* keyColumns);
  void checkTags();
  StorageError walk(uint32_t number, uint32_t depth, const Key* low, const Key* high);
  StorageError walkInterior(CachedPage* page, const std::string& where, uint32_t depth,
                            const Key* low, const Key* high);
  void checkLeaf(CachedPage* page, const std::string& where, const Key* low, const Key* high);
  void keepRecord(const uint8_t* record);
  void checkBlobs();
  // Whether `key` may come before `next`: below it, or equal where keys may repeat.
  bool before(const Key& key, const Key& next) const {
    const int order = compare(key, next);
    // The comparison is strict only when the key rule is known and makes keys unique; under an
    // unknown rule, equal keys pass.
    return rule_.keysUnique() && ruleKnown_ ? order < 0 : order <= 0;
  }

  DatabaseFile& db_;
  IntegrityReport& report_;
  const IntegrityOptions& options_;
  std::vector<int32_t>
      owner_;  // per page: the index in report_.trees of the tree that reached it, or -1

  // The tree being walked.
  int32_t tree_ = 0;
  KeyRule rule_;
  bool ruleKnown_ = false;
  struct Tagged {
    uint32_t page, depth, tag;
  };
  std::vector<Tagged> tags_;  // of every page reached, in the order reached
  uint32_t levels_ = 0;
  // Stays -1 until the first leaf is met; that leaf then fixes the depth every other leaf must
  // share.
  int32_t leafDepth_ = -1;
  Key previous_;  // the last leaf key met, for the order across pages
  bool havePrevious_ = false;
  Key key_;

  std::vector<std::pair<std::string, uint32_t>>
      catalogEntries_;  // live records of the catalog: name, root
  bool isBlobTree_ = false;
  std::map<uint32_t, Piece> pieces_;
};

// The catalog is walked first, so it takes index 0 in `report_.trees`; `keepRecord` relies on
// that.
StorageError IntegrityWalker::run() {
  report_.pages = db_.pageCount();
  uint32_t catalogRoot;
  StorageError e = db_.treeRoot("", &catalogRoot);
  if (e == StorageError::kNone) e = walkTree("", catalogRoot, nullptr);
  if (e != StorageError::kNone) return e;

  TreeKeyColumns known;
  e = readTreeKeyColumns(db_, &known);
  // Only read failures and an unusable file end the check. Other errors reading the system tables
  // leave key order unchecked in those trees.
  if (e == StorageError::kReadFailed || e == StorageError::kUnusable) return e;
  if (e != StorageError::kNone)
    problem(std::string("the system tables cannot be read (") + storageErrorMessage(e) +
            "): key order is checked only in the system trees and those the options name");
  const auto entries = catalogEntries_;
  for (const auto& [name, root] : entries) {
    // Key columns given in the options take precedence over those the system tables give.
    const std::vector<uint8_t>* keyColumns = findFolded(options_.keyColumns, name);
    if (!keyColumns) keyColumns = findFolded(known, name);
    e = walkTree(name, root, keyColumns);
    if (e != StorageError::kNone) return e;
  }
  checkBlobs();
  for (int32_t owner : owner_)
    if (owner < 0) ++report_.unreachedPages;
  return StorageError::kNone;
}

StorageError IntegrityWalker::walkTree(const std::string& name, uint32_t root,
                                       const std::vector<uint8_t>* keyColumns) {
  tree_ = int32_t(report_.trees.size());
  report_.trees.emplace_back();
  TreeIntegrity& tree = report_.trees.back();
  tree.name = name;
  tree.root = root;
  rule_ = KeyRule();
  rule_.leafKind = name.empty() ? kCatalogLeaf : kTableLeaf;
  // The catalog's rule is always known; a table tree's rule is known only when key columns were
  // found for it.
  ruleKnown_ = name.empty() || keyColumns;
  if (keyColumns) rule_.keyColumns = *keyColumns;
  tree.keyOrderChecked = ruleKnown_;
  tags_.clear();
  levels_ = 0;
  leafDepth_ = -1;
  havePrevious_ = false;
  isBlobTree_ = equalFolded(name.data(), name.size(), kSysBlob, std::strlen(kSysBlob));
  // A root past the end is reported and the tree is skipped, without failing the whole check.
  if (root >= owner_.size()) {
    problem(labelOf(name) + ": its root, page " + std::to_string(root) +
            ", lies past the end of the file");
    return StorageError::kNone;
  }
  const StorageError e = walk(root, 0, nullptr, nullptr);
  // For example, leaves at depth 2 make a depth of 3. A tree with no usable leaf reports the
  // number of levels reached instead.
  report_.trees[size_t(tree_)].depth = uint32_t(leafDepth_ >= 0 ? leafDepth_ + 1 : levels_);
  // Tags are compared only after a walk that was not cut short by an error.
  if (e == StorageError::kNone) checkTags();
  return e;
}

// Every page of a level carries the level's tag, the number of its leftmost
// page. The tag most of a level's pages carry is taken for the level's, so
// that a foreign page is blamed, not the sound ones beside it.
void IntegrityWalker::checkTags() {
  const std::string label = labelOf(report_.trees[size_t(tree_)].name);
  for (uint32_t depth = 0; depth < levels_; ++depth) {
    std::map<uint32_t, uint32_t> counts;
    const Tagged* first = nullptr;
    for (const Tagged& t : tags_) {
      if (t.depth != depth) continue;
      ++counts[t.tag];
      if (!first) first = &t;
    }
    // Each depth below `levels_` has at least one tag, because a page at depth d is reached only
    // through an interior page at depth d - 1. The first page's tag wins ties, and the map is
    // visited in ascending order. For example, with tag counts {3:2, 5:2, 9:1} and a first tag of
    // 9, tag 3 replaces it and tag 5 does not.
    uint32_t tag = first->tag;
    for (const auto& [candidate, count] : counts)
      if (count > counts[tag]) tag = candidate;
    for (const Tagged& t : tags_) {
      if (t.depth == depth && t.tag != tag)
        problem(label + ": page " + std::to_string(t.page) + " has tag " + std::to_string(t.tag) +
                ", not its level's tag " + std::to_string(tag) +
                ": it belongs to another tree or level");
    }
    // A level's tag should be its leftmost page's number, and the first page reached at a depth is
    // that page.
    if (first->tag == tag && first->page != tag)
      problem(label + ": page " + std::to_string(first->page) +
              ", the first of its level, is not the page its tag " + std::to_string(tag) +
              " names");
  }
}

StorageError IntegrityWalker::walk(uint32_t number, uint32_t depth, const Key* low,
                                   const Key* high) {
  TreeIntegrity& tree = report_.trees[size_t(tree_)];
  const std::string where = labelOf(tree.name) + ": page " + std::to_string(number);
  // The root is checked in `walkTree`, so depth is at least 1 here.
  if (number >= owner_.size()) {
    problem(labelOf(tree.name) + ": an entry at depth " + std::to_string(depth - 1) +
            " leads to page " + std::to_string(number) + ", past the end of the file");
    return StorageError::kNone;
  }
  if (owner_[number] == tree_) {
    problem(where + " is reached twice");
    return StorageError::kNone;
  }
  if (owner_[number] >= 0) {
    problem(where + " is reached from " + labelOf(report_.trees[size_t(owner_[number])].name) +
            " as well");
    return StorageError::kNone;
  }
  // The page is claimed before it is read, so a malformed page still counts as reached and cannot
  // be walked twice.
  owner_[number] = tree_;
  ++tree.pages;
  // The depth limit also bounds the recursion.
  if (depth >= kMaxTreeDepth) {
    problem(where + " lies deeper than a tree grows");
    return StorageError::kNone;
  }
  PageRef page;
  const StorageError e = db_.getPage(number, &page);
  // Only a damaged page is reported as a problem; any other error ends the walk.
  if (e == StorageError::kDamaged) {
    problem(where + " is malformed");
    return StorageError::kNone;
  }
  if (e != StorageError::kNone) return e;
  CachedPage* p = page.page();
  tags_.push_back({number, depth, readBE32(p->bytes + kPageTag)});
  levels_ = std::max(levels_, depth + 1);
  const uint32_t kind = p->kind();
  if (kind == kInteriorNode) {
    // An interior page at or below the leaves' depth is reported and not descended into.
    if (leafDepth_ >= 0 && int32_t(depth) >= leafDepth_) {
      problem(where + " is an interior page at depth " + std::to_string(depth) +
              ", where the tree's leaves are");
      return StorageError::kNone;
    }
    return walkInterior(p, where, depth, low, high);
  }
  if (kind != rule_.leafKind) {
    problem(where + " is a " + kindName(kind) + " page in a tree of " + kindName(rule_.leafKind) +
            " pages");
    return StorageError::kNone;
  }
  if (leafDepth_ < 0) leafDepth_ = int32_t(depth);
  if (int32_t(depth) != leafDepth_) {
    problem(where + " is a leaf at depth " + std::to_string(depth) +
            "; the tree's first leaf is at depth " + std::to_string(leafDepth_));
    return StorageError::kNone;
  }
  checkLeaf(p, where, low, high);
  return StorageError::kNone;
}

StorageError IntegrityWalker::walkInterior(CachedPage* page, const std::string& where,
                                           uint32_t depth, const Key* low, const Key* high) {
  const std::vector<uint16_t> offsets = recordOffsets(page);
  if (offsets.empty()) {
    problem(where + " is an interior page without entries");
    return StorageError::kNone;
  }
  std::vector<Key> separators;
  for (uint16_t at : offsets) {
    uint32_t length;
    const uint8_t* separator = separatorOf(page->bytes + at, &length);
    separators.emplace_back(separator, separator + length);
  }
  for (size_t i = 1; i < separators.size(); ++i) {
    if (compare(separators[i - 1], separators[i]) > 0) {
      problem(where + ": its separators are out of order at entry " + std::to_string(i));
      break;
    }
  }
  if (low && compare(separators.front(), *low) < 0)
    problem(where + ": its first separator lies below the separator that leads to it");
  if (high && !before(separators.back(), *high))
    problem(where + ": its last separator is not below the next separator above it");
  for (size_t i = 0; i < offsets.size(); ++i) {
    const uint32_t child = readBE32(page->bytes + offsets[i] + kInteriorChild);
    // Child i is bounded by separator i and the next separator. The last child inherits the
    // parent's upper bound.
    const StorageError e =
        walk(child, depth + 1, &separators[i], i + 1 < offsets.size() ? &separators[i + 1] : high);
    if (e != StorageError::kNone) return e;
  }
  return StorageError::kNone;
}

void IntegrityWalker::checkLeaf(CachedPage* page, const std::string& where, const Key* low,
                                const Key* high) {
  TreeIntegrity& tree = report_.trees[size_t(tree_)];
  const std::vector<uint16_t>& offsets = recordOffsets(page);
  bool reported = false;  // one key problem per page: the rest follow from it
  for (size_t i = 0; i < offsets.size(); ++i) {
    const uint8_t* record = page->bytes + offsets[i];
    if (recordIsLive(record)) {
      ++tree.liveRecords;
      keepRecord(record);
    } else {
      ++tree.deletedRecords;
    }
    // Without a known rule, records are only counted.
    if (!ruleKnown_) continue;
    if (rule_.leafKey(record, key_) != StorageError::kNone) {
      if (!reported)
        problem(where + ": record " + std::to_string(i) +
                " has no key under the tree's key columns");
      reported = true;
      continue;
    }
    if (!reported) {
      const char* wrong = nullptr;
      if (low && compare(key_, *low) < 0)
        wrong = " lies below the separator that leads to the page";
      else if (high && !before(key_, *high))
        wrong = " is not below the next separator";
      else if (havePrevious_ && !before(previous_, key_))
        wrong = " is out of key order";
      if (wrong) problem(where + ": record " + std::to_string(i) + wrong);
      reported = wrong != nullptr;
    }
    // `previous_` carries across pages because leaves are reached left to right, so order is also
    // checked across page boundaries.
    previous_.swap(key_);
    havePrevious_ = true;
  }
}

// Notes what the catalog and "sys$blob" hold, for the checks after the walk.
void IntegrityWalker::keepRecord(const uint8_t* record) {
  // Index 0 is the catalog, which `run` walks first.
  if (tree_ == 0) {
    const char* name = reinterpret_cast<const char*>(record + kCatalogName);
    catalogEntries_.emplace_back(std::string(name, readBE32(record + kCatalogNameLength)),
                                 readBE32(record + kCatalogRoot));
    return;
  }
  if (!isBlobTree_) return;
  const uint32_t id = readBE32(record + kLeafIdentifier);
  Piece piece;
  const uint8_t* data;
  if (!readBlobPiece(record, &piece.kind, &data, &piece.length)) {
    problem("BLOB piece " + std::to_string(id) + " holds no piece");
    return;
  }
  if (piece.kind == kDirectoryPiece) piece.pairs.assign(data, data + piece.length);
  if (!pieces_.emplace(id, std::move(piece)).second)
    problem("BLOB piece " + std::to_string(id) + " is stored twice");
}

void IntegrityWalker::checkBlobs() {
  std::map<uint32_t, uint32_t> listedBy;  // piece -> the directory listing it
  for (const auto& [id, piece] : pieces_) {
    const std::string which = "BLOB directory " + std::to_string(id);
    if (piece.kind != kDataPiece && piece.kind != kDirectoryPiece) {
      problem("BLOB piece " + std::to_string(id) + " has unknown kind " +
              std::to_string(piece.kind));
      continue;
    }
    if (piece.kind == kDataPiece) continue;
    // A directory is a list of 8-byte pairs: a big-endian piece identifier, then a length, where a
    // length of 0 lists a directory.
    if (piece.pairs.size() % 8 != 0) {
      problem(which + " holds " + std::to_string(piece.pairs.size()) + " bytes, not whole pairs");
      continue;
    }
    for (size_t at = 0; at < piece.pairs.size(); at += 8) {
      const uint32_t listed = readBE32(piece.pairs.data() + at);
      const uint32_t length = readBE32(piece.pairs.data() + at + 4);
      const std::string what = which + " lists piece " + std::to_string(listed);
      const auto found = pieces_.find(listed);
      if (found == pieces_.end()) {
        problem(what + ", which is missing");
      } else if (length == 0 && found->second.kind != kDirectoryPiece) {
        problem(what + " as a directory; it holds data");
      } else if (length != 0 &&
                 (found->second.kind != kDataPiece || found->second.length != length)) {
        problem(what + " as " + std::to_string(length) + " bytes of data; it holds " +
                (found->second.kind == kDataPiece ? std::to_string(found->second.length) + " bytes"
                                                  : std::string("a directory")));
      }
      // Each piece may be listed by only one directory.
      const auto earlier = listedBy.emplace(listed, id);
      if (!earlier.second)
        problem("BLOB piece " + std::to_string(listed) + " is listed by directory " +
                std::to_string(earlier.first->second) + " and again by directory " +
                std::to_string(id));
    }
  }

  // Every directory must be reached from a BLOB (a piece nothing lists);
  // the others lie on cycles.
  std::map<uint32_t, bool> reached;
  for (const auto& [id, piece] : pieces_) {
    // A piece that no directory lists is a BLOB in itself, whether it holds data or is a
    // directory.
    if (listedBy.count(id)) continue;
    ++report_.blobs;
    // An explicit stack of (directory, nesting) pairs, with nesting starting at 1 for the BLOB's
    // own piece.
    std::vector<std::pair<uint32_t, size_t>> open = {{id, 1}};  // directory, nesting
    while (!open.empty()) {
      const auto [directory, nesting] = open.back();
      open.pop_back();
      const auto found = pieces_.find(directory);
      // `reached` keeps a directory from being walked twice; missing and data pieces are skipped.
      if (found == pieces_.end() || found->second.kind != kDirectoryPiece || reached[directory])
        continue;
      reached[directory] = true;
      if (nesting > kMaxBlobNesting) {
        problem("BLOB " + std::to_string(id) + " nests directories deeper than " +
                std::to_string(kMaxBlobNesting));
        break;
      }
      const std::vector<uint8_t>& pairs = found->second.pairs;
      for (size_t at = 0; at + 8 <= pairs.size(); at += 8)
        open.push_back({readBE32(pairs.data() + at), nesting + 1});
    }
  }
  // Any directory not reached from a BLOB can only be listed from within a cycle of directories.
  for (const auto& [id, piece] : pieces_)
    if (piece.kind == kDirectoryPiece && !reached[id])
      problem("BLOB directory " + std::to_string(id) + " lies on a cycle of directories");
}

}  // namespace

std::string IntegrityReport::text() const {
  const uint32_t reached = pages - unreachedPages;
  std::string out = std::to_string(pages) + " pages: " + std::to_string(reached) +
                    " reached from " + std::to_string(trees.size()) + " trees, " +
                    std::to_string(unreachedPages) + " from none; " + std::to_string(blobs) +
                    " BLOBs\n";
  if (problemCount == 0) return out + "no problems found\n";
  for (const std::string& problem : problems) out += problem + "\n";
  if (problemCount > problems.size())
    out += "and " + std::to_string(problemCount - problems.size()) + " more problems\n";
  return out;
}

StorageError checkIntegrity(DatabaseFile& db, IntegrityReport* report,
                            const IntegrityOptions& options) {
  *report = IntegrityReport();
  IntegrityWalker walker(db, *report, options);
  return walker.run();
}

}  // namespace quil::db
