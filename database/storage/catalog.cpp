// The catalog: one record per tree, naming it and giving its root page.
// Names are compared ignoring case, through the run-time's case-fold table.
#include <cstring>

#include "database_file.h"
#include "record_format.h"
#include "runtime/base/case_fold.h"
#include "tree_cursor.h"
#include "tree_writer.h"

namespace quil::db {
namespace {

// Reads the name's length and bytes from the catalog record and compares them with name through
// the fold table, so names differing only in case match.
bool catalogRecordNames(const uint8_t* record, const std::string& name) {
  const uint32_t length = readBE32(record + kCatalogNameLength);
  return equalFolded(reinterpret_cast<const char*>(record + kCatalogName), length, name.data(),
                     name.size());
}

}  // namespace

// Where the tree's live catalog record is: first where it was found last
// time, otherwise by a scan of the catalog.
StorageError DatabaseFile::findCatalogRecord(Tree& tree, PageRef* page, uint32_t* offset) {
  // The hint is only a guess. It is checked against the page count so getPage does not report
  // damage, and the page must still be a catalog leaf holding a live record with this name.
  if (tree.catalogPageHint < pageCount_) {
    PageRef hinted;
    if (getPage(tree.catalogPageHint, &hinted) == StorageError::kNone &&
        hinted.page()->kind() == kCatalogLeaf) {
      const uint32_t end = kPageHeaderSize + hinted.page()->used();
      // Records lie back to back after the page header, and each step advances by the record's own
      // length until the used bytes end.
      for (uint32_t at = kPageHeaderSize; at < end; at += recordLength(hinted.bytes() + at)) {
        if (recordIsLive(hinted.bytes() + at) &&
            catalogRecordNames(hinted.bytes() + at, tree.name)) {
          *offset = at;
          *page = std::move(hinted);
          return StorageError::kNone;
        }
      }
    }
  }
  // Fallback: walk the catalog's records from the start, and remember the page where the name was
  // found as the next hint.
  TreeCursor cursor(this, &catalog_, Key(), {});
  for (;;) {
    bool found;
    const StorageError e = cursor.next(&found);
    if (e != StorageError::kNone) return e;
    if (!found) return StorageError::kNoSuchTree;
    if (catalogRecordNames(cursor.currentRecord(), tree.name)) {
      *page = cursor.path_.back().page;
      *offset = cursor.path_.back().offset;
      tree.catalogPageHint = page->number();
      return StorageError::kNone;
    }
  }
}

// Trees read their root from the catalog again after a rollback, which may
// have undone a new root or the tree itself.
StorageError DatabaseFile::refreshTree(Tree& tree) {
  if (unusable_) return StorageError::kUnusable;
  if (tree.gone) return StorageError::kNoSuchTree;
  // The catalog's root is kept in catalogRoot_, not in a catalog record, and a tree already read
  // since the last rollback keeps its cached root.
  if (tree.isCatalog() || tree.checkedAt == rollbacks_) return StorageError::kNone;
  PageRef page;
  uint32_t offset;
  const StorageError e = findCatalogRecord(tree, &page, &offset);
  // Once marked gone, the entry is skipped by findTree from then on.
  if (e == StorageError::kNoSuchTree) tree.gone = true;
  if (e != StorageError::kNone) return e;
  tree.root = readBE32(page.bytes() + offset + kCatalogRoot);
  // Level tags are cleared whenever the root is read again, as setRoot also does when it changes
  // the root.
  tree.levelTags.clear();
  tree.checkedAt = rollbacks_;
  return StorageError::kNone;
}

// A cached tree whose refresh finds it gone lets the search go on, to another entry of that name
// or to a fresh read of the catalog; any other error ends the search.
StorageError DatabaseFile::findTree(const std::string& name, Tree** out) {
  for (auto& tree : trees_) {
    if (!tree->gone &&
        equalFolded(tree->name.data(), tree->name.size(), name.data(), name.size())) {
      const StorageError e = refreshTree(*tree);
      if (e == StorageError::kNone) *out = tree.get();
      if (e != StorageError::kNoSuchTree) return e;
    }
  }
  // No cached entry matched: a new one is refreshed and added to trees_ only when that succeeds.
  auto tree = std::make_unique<Tree>();
  tree->name = name;
  tree->checkedAt = 0;  // not yet read
  const StorageError e = refreshTree(*tree);
  if (e != StorageError::kNone) return e;
  *out = tree.get();
  trees_.push_back(std::move(tree));
  return StorageError::kNone;
}

StorageError DatabaseFile::setRoot(Tree& tree, uint32_t root, const PageRef& catalogPage,
                                   uint32_t catalogOffset) {
  tree.root = root;
  tree.levelTags.clear();
  if (tree.isCatalog()) {
    catalogRoot_ = root;
    return StorageError::kNone;
  }
  // A tree's new root is written into its catalog record, which must sit on a page already marked
  // dirty, so that the page's committed bytes were saved before the change; otherwise the result
  // is kDamaged.
  if (!catalogPage || !catalogPage.page()->dirty) return StorageError::kDamaged;
  writeBE32(catalogPage.bytes() + catalogOffset + kCatalogRoot, root);
  return StorageError::kNone;
}

StorageError DatabaseFile::treeExists(const std::string& name, bool* exists) {
  *exists = false;
  Tree probe;
  probe.name = name;
  PageRef page;
  uint32_t offset;
  const StorageError e = findCatalogRecord(probe, &page, &offset);
  // No such tree is a plain no; any other error is returned with exists left false.
  if (e == StorageError::kNoSuchTree) return StorageError::kNone;
  *exists = e == StorageError::kNone;
  return e;
}

StorageError DatabaseFile::listTrees(std::vector<std::string>* names) {
  names->clear();
  TreeCursor cursor(this, &catalog_, Key(), {});
  for (;;) {
    bool found;
    const StorageError e = cursor.next(&found);
    // Ends at the last record or at the first error, keeping the names gathered so far; names keep
    // the case they were stored with.
    if (e != StorageError::kNone || !found) return e;
    const uint8_t* record = cursor.currentRecord();
    names->emplace_back(reinterpret_cast<const char*>(record + kCatalogName),
                        readBE32(record + kCatalogNameLength));
  }
}

StorageError DatabaseFile::createTree(const std::string& name) {
  StorageError e = writable();
  if (e != StorageError::kNone) return e;
  if (name.empty()) return StorageError::kBadRecord;
  if (name.size() + 3 > kMaxKeyLength) return StorageError::kRecordTooLong;
  bool exists;
  e = treeExists(name, &exists);
  if (e != StorageError::kNone) return e;
  if (exists) return StorageError::kTreeExists;
  // Room for the root page is checked before anything is changed.
  e = reserve(1, 0);
  if (e != StorageError::kNone) return e;

  PageRef root;
  e = allocatePage(kTableLeaf, &root);
  if (e != StorageError::kNone) return e;
  uint32_t identifier;
  e = nextRecordIdentifier(&identifier);
  if (e != StorageError::kNone) return e;
  const std::vector<uint8_t> record =
      makeCatalogRecord(identifier, root.number(), reinterpret_cast<const uint8_t*>(name.data()),
                        uint32_t(name.size()), transaction_);
  KeyRule rule;
  // The rule's leaf kind matches the one the constructor gives catalog_.
  rule.leafKind = kCatalogLeaf;
  TreeWriter writer(*this, catalog_, rule);
  e = writer.insert(record.data(), uint32_t(record.size()));
  if (e != StorageError::kNone) return e;

  // Trees of that name seen before were rolled back out of existence.
  for (auto& old : trees_)
    if (equalFolded(old->name.data(), old->name.size(), name.data(), name.size())) old->gone = true;
  auto tree = std::make_unique<Tree>();
  tree->name = name;
  tree->root = root.number();
  // Its root is current, so it is not read again until the next rollback.
  tree->checkedAt = rollbacks_;
  trees_.push_back(std::move(tree));
  return StorageError::kNone;
}

StorageError DatabaseFile::openTree(const std::string& name, const Key& prefixKey,
                                    const std::vector<uint8_t>& keyColumns,
                                    std::unique_ptr<TreeCursor>* out) {
  // out is cleared first, so it stays empty when the tree cannot be found.
  out->reset();
  Tree* tree = nullptr;
  const StorageError e = findTree(name, &tree);
  if (e != StorageError::kNone) return e;
  out->reset(new TreeCursor(this, tree, prefixKey, keyColumns));
  return StorageError::kNone;
}

StorageError DatabaseFile::treeRoot(const std::string& name, uint32_t* root) {
  // An empty name asks for the catalog's own root.
  if (name.empty()) {
    *root = catalogRoot_;
    return unusable_ ? StorageError::kUnusable : StorageError::kNone;
  }
  Tree* tree = nullptr;
  const StorageError e = findTree(name, &tree);
  if (e == StorageError::kNone) *root = tree->root;
  return e;
}

}  // namespace quil::db
