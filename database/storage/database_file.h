// An open database file: its header, its pages and their cache, its trees,
// BLOBs and transactions.
//
// Transactions. The first change opens a transaction. Until commit nothing
// reaches the file: changed pages stay in the cache, and the first time a
// page that exists in the file is changed its committed contents are kept
// beside it. Rollback puts those back and forgets the pages made since.
// Commit writes a journal of the kept contents (with the old length and
// header) beside the file and flushes it, marks the header as in a
// transaction and flushes, writes the pages and flushes, clears the mark and
// flushes, and deletes the journal. Opening a file whose mark is set puts it
// back from a valid journal; with no valid journal and no page of that
// transaction in the file it just clears the mark, and otherwise refuses the
// file. A failed write or flush rolls the transaction back.
//
// Record stamps and the page chain are written as the format has them but
// nothing relies on them.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "page_cache.h"
#include "storage_error.h"
#include "storage_file.h"
#include "tree.h"

namespace quil::db {

class TreeCursor;

struct DatabaseOptions {
  uint32_t cachePages = 1024;             // clean pages kept in memory (8 MB)
  uint32_t transactionPageLimit = 16384;  // pages one transaction may change (128 MB)
  uint32_t maxFileSize = kMaxFileSize;    // the file stops growing before this many bytes
};

class DatabaseFile {
 public:
  ~DatabaseFile();  // rolls back an open transaction
  DatabaseFile(const DatabaseFile&) = delete;
  DatabaseFile& operator=(const DatabaseFile&) = delete;

  StorageError commit();
  StorageError rollback();
  // Hands out the next record identifier.
  StorageError nextRecordIdentifier(uint32_t* out);

  // Pages. A new page gets `kind`, the given tag (or its own number) and an
  // empty body, and belongs to the open transaction.
  StorageError allocatePage(uint32_t kind, PageRef* out);
  StorageError allocatePage(uint32_t kind, uint32_t tag, PageRef* out);
  StorageError getPage(uint32_t number, PageRef* out);
  void releasePage(PageRef& page) { page.release(); }
  // Must succeed before a page's bytes are changed.
  StorageError markPageDirty(CachedPage* page);

  // Trees: a new empty table tree entered in the catalog under `name`, and a
  // cursor over a tree's records (restricted to keys that begin with
  // `prefixKey` when it is not empty), keyed by `keyColumns`. The key columns
  // must be those the tree's records were inserted under: records found out
  // of order under them are reported as damage (kDamaged).
  StorageError createTree(const std::string& name);
  StorageError openTree(const std::string& name, const Key& prefixKey,
                        const std::vector<uint8_t>& keyColumns, std::unique_ptr<TreeCursor>* out);
  // Whether the catalog holds a live tree of that name (ignoring case).
  StorageError treeExists(const std::string& name, bool* exists);
  // Names of every live tree in the catalog, in catalog order.
  StorageError listTrees(std::vector<std::string>* names);
  // The root page of the named tree ("" names the catalog).
  StorageError treeRoot(const std::string& name, uint32_t* root);

  // BLOBs, kept as rows of "sys$blob".
  StorageError storeBlob(const uint8_t* bytes, size_t size, uint32_t* identifier);
  StorageError loadBlob(uint32_t identifier, std::vector<uint8_t>* bytes);
  StorageError deleteBlob(uint32_t identifier);

  uint32_t pageCount() const { return pageCount_; }
  uint32_t currentTransaction() const { return transaction_; }
  bool inTransaction() const { return inTransaction_; }
  bool readOnly() const { return readOnly_; }
  const PageCache& cache() const { return cache_; }
  uint32_t dirtyPageCount() const { return uint32_t(dirty_.size()); }

 private:
  friend class TreeCursor;
  friend class TreeWriter;
  friend StorageError createDatabaseFile(StorageFileSystem&, const std::string&,
                                         std::unique_ptr<DatabaseFile>*, const DatabaseOptions&);
  friend StorageError openDatabaseFile(StorageFileSystem&, const std::string&,
                                       std::unique_ptr<DatabaseFile>*, const DatabaseOptions&);
  friend StorageError closeDatabaseFile(std::unique_ptr<DatabaseFile> db);

  DatabaseFile(StorageFileSystem& fs, std::string path, const DatabaseOptions& options);

  StorageError openExisting();
  StorageError recoverInterruptedCommit();
  StorageError initializeNew();
  StorageError close();

  // Whether the file may be changed, and room for a change that may make
  // `newPages` pages and change `changedPages` more.
  StorageError writable() const;
  StorageError reserve(uint32_t newPages, uint32_t changedPages) const;
  void beginTransaction();
  void forgetTransaction();  // rollback in memory
  StorageError writeCommit();
  StorageError undoFailedCommit(StorageError cause);

  // Trees.
  StorageError findTree(const std::string& name, Tree** out);
  StorageError refreshTree(Tree& tree);
  StorageError findCatalogRecord(Tree& tree, PageRef* page, uint32_t* offset);
  StorageError setRoot(Tree& tree, uint32_t root, const PageRef& catalogPage,
                       uint32_t catalogOffset);

  void registerCursor(TreeCursor* cursor);
  void unregisterCursor(TreeCursor* cursor);
  // Every cursor notes its position as a key before records move.
  void detachCursors();
  // Changes whenever records may have moved in some page.
  uint64_t layoutVersion() const { return layoutVersion_; }

  StorageFileSystem& fs_;
  std::string path_;
  DatabaseOptions options_;
  std::unique_ptr<StorageFile> file_;
  bool readOnly_ = false;
  bool unusable_ = false;

  uint8_t committedHeader_[kFileHeaderSize] = {};  // as in the file
  uint64_t committedLength_ = 0;
  uint32_t committedPageCount_ = 0;
  uint32_t pageCount_ = 0;
  uint32_t transaction_ = 0;
  uint32_t nextRecord_ = 1;
  uint32_t catalogRoot_ = 0;
  bool inTransaction_ = false;
  bool touchedFile_ = false;  // a commit has begun writing the file itself
  uint32_t chainHead_ = kNoPage;
  uint64_t rollbacks_ = 1;
  uint64_t layoutVersion_ = 0;

  PageCache cache_;
  std::vector<CachedPage*> dirty_;
  Tree catalog_;
  std::vector<std::unique_ptr<Tree>> trees_;
  std::vector<TreeCursor*> cursors_;
};

StorageError createDatabaseFile(StorageFileSystem& fs, const std::string& path,
                                std::unique_ptr<DatabaseFile>* out,
                                const DatabaseOptions& options = DatabaseOptions());
StorageError openDatabaseFile(StorageFileSystem& fs, const std::string& path,
                              std::unique_ptr<DatabaseFile>* out,
                              const DatabaseOptions& options = DatabaseOptions());
// Commits, writes back and closes. The database is gone whatever the result.
StorageError closeDatabaseFile(std::unique_ptr<DatabaseFile> db);

// Names of the system trees.
extern const char kSysTables[];
extern const char kSysFields[];
extern const char kSysBlob[];

}  // namespace quil::db
