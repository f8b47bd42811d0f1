/*
 * Creates, opens and closes a database file and keeps its shared state: header fields, the page
 * cache and the pages changed in the current transaction. getPage reads committed pages into the
 * cache and checks them, while allocatePage adds pages that live only in the cache until commit.
 * markPageDirty saves a page's committed bytes before its first change, links the page into the
 * transaction's chain and starts the transaction. writable and reserve are consulted before
 * changes, and registered cursors are orphaned or detached when the file or its layout goes.
 */
#include "database_file.h"

#include <algorithm>
#include <cstring>

#include "journal.h"
#include "page_check.h"
#include "tree_cursor.h"

namespace quil::db {

const char kSysTables[] = "sys$tables";
const char kSysFields[] = "sys$fields";
const char kSysBlob[] = "sys$blob";

// Options are clamped: a file may grow to no less than the header plus 8 pages and no more than
// kMaxFileSize, and a transaction may change at least 64 pages. A maxFileSize of 0, for example,
// becomes kFileHeaderSize + 8 * kPageSize.
DatabaseFile::DatabaseFile(StorageFileSystem& fs, std::string path, const DatabaseOptions& options)
    : fs_(fs), path_(std::move(path)), options_(options), cache_(options.cachePages) {
  catalog_.leafKind = kCatalogLeaf;
  const uint32_t smallest = kFileHeaderSize + 8 * kPageSize;
  options_.maxFileSize = std::min(std::max(options_.maxFileSize, smallest), kMaxFileSize);
  if (options_.transactionPageLimit < 64) options_.transactionPageLimit = 64;
}

DatabaseFile::~DatabaseFile() {
  // Cursors still registered are orphaned before the file goes away, and the changes of an open
  // transaction are forgotten, not committed.
  for (TreeCursor* cursor : cursors_) cursor->orphan();
  cursors_.clear();
  if (inTransaction_) forgetTransaction();
}

StorageError createDatabaseFile(StorageFileSystem& fs, const std::string& path,
                                std::unique_ptr<DatabaseFile>* out,
                                const DatabaseOptions& options) {
  // out receives the file only once the header and the system trees are committed; on any error
  // the file object is destroyed.
  out->reset();
  std::unique_ptr<DatabaseFile> db(new DatabaseFile(fs, path, options));
  db->file_ = fs.open(path, OpenMode::kCreate);
  if (!db->file_) return StorageError::kCannotCreate;
  // A journal left beside an older file of that name belongs to that file.
  if (fs.exists(journalPathFor(path))) fs.remove(journalPathFor(path));
  const StorageError e = db->initializeNew();
  if (e != StorageError::kNone) return e;
  *out = std::move(db);
  return StorageError::kNone;
}

// The header, the catalog's root page and the three system trees, committed.
StorageError DatabaseFile::initializeNew() {
  // Every header field other than magic and version starts at zero, and the committed copy matches
  // what was written.
  uint8_t header[kFileHeaderSize] = {};
  writeBE32(header + kHeaderMagic, kFileMagic);
  writeBE32(header + kHeaderVersion, kFormatVersion);
  if (!file_->writeAt(0, header, kFileHeaderSize)) return StorageError::kWriteFailed;
  std::memcpy(committedHeader_, header, kFileHeaderSize);
  committedLength_ = kFileHeaderSize;
  committedPageCount_ = pageCount_ = 0;
  nextRecord_ = 1;
  transaction_ = 1;
  catalogRoot_ = catalog_.root = 0;

  PageRef root;
  // The first page is page 0, the catalog's root, matching catalogRoot_ = 0; markPageDirty has put
  // it in dirty_ for the commit, so the reference is released.
  StorageError e = allocatePage(kCatalogLeaf, 0, &root);
  if (e != StorageError::kNone) return e;
  root.release();
  for (const char* name : {kSysTables, kSysFields, kSysBlob}) {
    e = createTree(name);
    if (e != StorageError::kNone) return e;
  }
  return commit();
}

StorageError openDatabaseFile(StorageFileSystem& fs, const std::string& path,
                              std::unique_ptr<DatabaseFile>* out, const DatabaseOptions& options) {
  out->reset();
  std::unique_ptr<DatabaseFile> db(new DatabaseFile(fs, path, options));
  db->file_ = fs.open(path, OpenMode::kReadWrite);
  // When the file cannot be opened for writing it is opened read-only, and writable() then refuses
  // every change.
  if (!db->file_) {
    db->file_ = fs.open(path, OpenMode::kReadOnly);
    db->readOnly_ = true;
  }
  if (!db->file_) return StorageError::kCannotOpen;
  const StorageError e = db->openExisting();
  if (e != StorageError::kNone) return e;
  *out = std::move(db);
  return StorageError::kNone;
}

StorageError DatabaseFile::openExisting() {
  uint64_t length = 0;
  uint8_t header[kFileHeaderSize];
  if (!file_->length(&length)) return StorageError::kReadFailed;
  if (length < kFileHeaderSize) return StorageError::kNotADatabase;
  if (!file_->readAt(0, header, kFileHeaderSize)) return StorageError::kReadFailed;
  if (readBE32(header + kHeaderMagic) != kFileMagic) return StorageError::kNotADatabase;
  if (readBE32(header + kHeaderVersion) != kFormatVersion) return StorageError::kUnsupportedVersion;
  if (length > kMaxFileSize) return StorageError::kNotADatabase;

  const std::string journal = journalPathFor(path_);
  // A set in-transaction flag means a commit was interrupted. After recovery the length and header
  // are read again, since recovery changes the file.
  if (readBE32(header + kHeaderInTransaction) != 0) {
    const StorageError e = recoverInterruptedCommit();
    if (e != StorageError::kNone) return e;
    if (!file_->length(&length) || !file_->readAt(0, header, kFileHeaderSize))
      return StorageError::kReadFailed;
    if (length < kFileHeaderSize || readBE32(header + kHeaderMagic) != kFileMagic)
      return StorageError::kNotADatabase;
  } else if (!readOnly_ && fs_.exists(journal)) {
    // Left over after its commit had completed: nothing to undo.
    fs_.remove(journal);
  }

  // Integer division drops a partial trailing page: a header plus 2.5 pages gives 2.
  pageCount_ = committedPageCount_ = uint32_t((length - kFileHeaderSize) / kPageSize);
  if (pageCount_ == 0) return StorageError::kNotADatabase;
  catalogRoot_ = catalog_.root = readBE32(header + kHeaderCatalogRoot);
  if (catalogRoot_ >= pageCount_) return StorageError::kDamaged;
  nextRecord_ = readBE32(header + kHeaderNextRecord);
  // New transactions are numbered one past the last committed one.
  transaction_ = readBE32(header + kHeaderTransaction) + 1;
  std::memcpy(committedHeader_, header, kFileHeaderSize);
  committedLength_ = length;
  return StorageError::kNone;
}

StorageError DatabaseFile::close() { return commit(); }

// The file is destroyed whether or not its closing commit succeeds, and that commit's error is
// returned.
StorageError closeDatabaseFile(std::unique_ptr<DatabaseFile> db) {
  if (!db) return StorageError::kNone;
  const StorageError e = db->close();
  db.reset();
  return e;
}

StorageError DatabaseFile::writable() const {
  if (unusable_) return StorageError::kUnusable;
  if (readOnly_) return StorageError::kReadOnly;
  return StorageError::kNone;
}

StorageError DatabaseFile::reserve(uint32_t newPages, uint32_t changedPages) const {
  // Sums are taken in 64 bits so a large request cannot wrap. The transaction limit counts pages
  // already dirty, new pages and pages about to change.
  const uint32_t maxPages = (options_.maxFileSize - kFileHeaderSize) / kPageSize;
  if (uint64_t(pageCount_) + newPages > maxPages) return StorageError::kFileFull;
  if (uint64_t(dirty_.size()) + newPages + changedPages > options_.transactionPageLimit)
    return StorageError::kTransactionTooLarge;
  return StorageError::kNone;
}

void DatabaseFile::beginTransaction() { inTransaction_ = true; }

StorageError DatabaseFile::nextRecordIdentifier(uint32_t* out) {
  const StorageError e = writable();
  if (e != StorageError::kNone) return e;
  // Identifiers increase from 1, and 0xFFFFFFFF is never handed out.
  if (nextRecord_ == 0xFFFFFFFF) return StorageError::kIdentifiersExhausted;
  *out = nextRecord_++;
  return StorageError::kNone;
}

StorageError DatabaseFile::getPage(uint32_t number, PageRef* out) {
  out->release();
  if (unusable_) return StorageError::kUnusable;
  if (number >= pageCount_) return StorageError::kDamaged;
  // A cached page is pinned and returned as it is, without being read or checked again.
  if (CachedPage* cached = cache_.find(number)) {
    cache_.pin(cached);
    *out = PageRef(&cache_, cached);
    return StorageError::kNone;
  }
  // Pages made in this transaction never leave the cache.
  if (number >= committedPageCount_) return StorageError::kDamaged;
  CachedPage* page = cache_.add(number);
  StorageError e = StorageError::kNone;
  // A page read from disk is checked before use, and the check fills in its record offsets.
  if (!file_->readAt(pageOffset(number), page->bytes, kPageSize))
    e = StorageError::kReadFailed;
  else if (!pageIsWellFormed(page->bytes, &page->recordOffsets))
    e = StorageError::kDamaged;
  // A page that fails is dropped and unpinned so it does not stay in the cache.
  if (e != StorageError::kNone) {
    cache_.drop(page);
    cache_.unpin(page);
    return e;
  }
  page->recordOffsetsValid = true;
  page->orderedUnder = cache_.orderWhenDropped(number);
  cache_.trim();
  *out = PageRef(&cache_, page);
  return StorageError::kNone;
}

StorageError DatabaseFile::markPageDirty(CachedPage* page) {
  // A page already dirty in this transaction needs nothing more.
  if (page->dirty) return StorageError::kNone;
  const StorageError e = writable();
  if (e != StorageError::kNone) return e;
  if (dirty_.size() >= options_.transactionPageLimit) return StorageError::kTransactionTooLarge;
  // Only pages that exist in the committed file get a saved copy; pages made in this transaction
  // have no committed state.
  if (page->number < committedPageCount_) {
    page->committed = cache_.takeBuffer();
    std::memcpy(page->committed, page->bytes, kPageSize);
  }
  cache_.setDirty(page);
  dirty_.push_back(page);
  beginTransaction();
  // On a page's first change in this transaction, the page is stamped with the transaction number
  // and linked to the previous chain head, so chainHead_ leads back through the pages stamped this
  // way.
  if (readBE32(page->bytes + kPageTransaction) != transaction_) {
    writeBE32(page->bytes + kPageTransaction, transaction_);
    writeBE32(page->bytes + kPagePrevious, chainHead_);
    chainHead_ = page->number;
  }
  return StorageError::kNone;
}

StorageError DatabaseFile::allocatePage(uint32_t kind, PageRef* out) {
  // This overload tags the new page with its own page number.
  return allocatePage(kind, pageCount_, out);
}

StorageError DatabaseFile::allocatePage(uint32_t kind, uint32_t tag, PageRef* out) {
  out->release();
  StorageError e = writable();
  if (e == StorageError::kNone) e = reserve(1, 0);
  if (e != StorageError::kNone) return e;
  // The page takes the next number, starts zeroed with its kind and tag, and is marked dirty at
  // once.
  CachedPage* page = cache_.add(pageCount_++);
  std::memset(page->bytes, 0, kPageSize);
  writeBE32(page->bytes + kPageKind, kind);
  writeBE32(page->bytes + kPageTag, tag);
  *out = PageRef(&cache_, page);
  return markPageDirty(page);
}

void DatabaseFile::registerCursor(TreeCursor* cursor) { cursors_.push_back(cursor); }

void DatabaseFile::unregisterCursor(TreeCursor* cursor) {
  cursors_.erase(std::remove(cursors_.begin(), cursors_.end(), cursor), cursors_.end());
}

void DatabaseFile::detachCursors() {
  ++layoutVersion_;
  for (TreeCursor* cursor : cursors_) cursor->detach();
}

}  // namespace quil::db
