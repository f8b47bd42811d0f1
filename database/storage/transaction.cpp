// Commit, rollback and the recovery of a commit cut short.
#include <algorithm>
#include <cstring>

#include "database_file.h"
#include "journal.h"
#include "tree_cursor.h"

namespace quil::db {

namespace {
constexpr uint32_t kPagesPerWrite = 32;
}

StorageError DatabaseFile::commit() {
  if (unusable_) return StorageError::kUnusable;
  if (!inTransaction_) return StorageError::kNone;
  if (!dirty_.empty()) {
    const StorageError e = writeCommit();
    if (e != StorageError::kNone) return undoFailedCommit(e);
  }
  for (CachedPage* page : dirty_) {
    if (page->committed) cache_.giveBuffer(page->committed);
    page->committed = nullptr;
    cache_.setClean(page);
  }
  dirty_.clear();
  committedPageCount_ = pageCount_;
  committedLength_ = std::max<uint64_t>(committedLength_, pageOffset(pageCount_));
  chainHead_ = kNoPage;
  ++transaction_;
  inTransaction_ = false;
  cache_.trim();
  return StorageError::kNone;
}

// Journal, mark, pages, unmark: each step flushed before the next begins.
StorageError DatabaseFile::writeCommit() {
  std::sort(dirty_.begin(), dirty_.end(),
            [](const CachedPage* a, const CachedPage* b) { return a->number < b->number; });
  const std::string journalPath = journalPathFor(path_);
  {
    std::vector<JournalPage> images;
    for (const CachedPage* page : dirty_)
      if (page->committed) images.push_back({page->number, page->committed});
    std::unique_ptr<StorageFile> journal = fs_.open(journalPath, OpenMode::kCreate);
    if (!journal) return StorageError::kWriteFailed;
    if (!writeJournal(*journal, transaction_, uint32_t(committedLength_), committedHeader_, images))
      return StorageError::kWriteFailed;
    if (!journal->flush()) return StorageError::kFlushFailed;
  }

  uint8_t header[kFileHeaderSize];
  std::memcpy(header, committedHeader_, kFileHeaderSize);
  writeBE32(header + kHeaderTransaction, transaction_);
  writeBE32(header + kHeaderInTransaction, 1);
  writeBE32(header + kHeaderNextRecord, nextRecord_);
  writeBE32(header + kHeaderCatalogRoot, catalogRoot_);
  // From here on the file may differ from its committed state.
  touchedFile_ = true;
  if (!file_->writeAt(kHeaderTransaction, header + kHeaderTransaction, 16))
    return StorageError::kWriteFailed;
  if (!file_->flush()) return StorageError::kFlushFailed;

  std::vector<uint8_t> run;
  for (size_t i = 0; i < dirty_.size();) {
    size_t j = i + 1;
    while (j < dirty_.size() && j - i < kPagesPerWrite &&
           dirty_[j]->number == dirty_[j - 1]->number + 1)
      ++j;
    const uint8_t* bytes = dirty_[i]->bytes;
    if (j - i > 1) {
      run.resize((j - i) * kPageSize);
      for (size_t k = i; k < j; ++k)
        std::memcpy(run.data() + (k - i) * kPageSize, dirty_[k]->bytes, kPageSize);
      bytes = run.data();
    }
    if (!file_->writeAt(pageOffset(dirty_[i]->number), bytes, uint32_t((j - i) * kPageSize)))
      return StorageError::kWriteFailed;
    i = j;
  }
  if (!file_->flush()) return StorageError::kFlushFailed;

  writeBE32(header + kHeaderInTransaction, 0);
  if (!file_->writeAt(kHeaderInTransaction, header + kHeaderInTransaction, 4))
    return StorageError::kWriteFailed;
  if (!file_->flush()) return StorageError::kFlushFailed;
  std::memcpy(committedHeader_, header, kFileHeaderSize);
  touchedFile_ = false;
  fs_.remove(journalPath);  // a journal left behind is ignored: the mark is clear
  return StorageError::kNone;
}

// A commit failed part way: put the file back as it was (what the journal
// holds, from memory) and roll the transaction back. When even that fails the
// file keeps its mark and journal for the next open, and this handle refuses
// further work.
StorageError DatabaseFile::undoFailedCommit(StorageError cause) {
  if (touchedFile_) {
    bool restored = true;
    for (const CachedPage* page : dirty_)
      if (page->committed && !file_->writeAt(pageOffset(page->number), page->committed, kPageSize))
        restored = false;
    restored = restored && file_->setLength(uint32_t(committedLength_)) && file_->flush() &&
               file_->writeAt(0, committedHeader_, kFileHeaderSize) && file_->flush();
    if (!restored) unusable_ = true;
    touchedFile_ = false;
  }
  if (!unusable_) fs_.remove(journalPathFor(path_));
  forgetTransaction();
  return cause;
}

StorageError DatabaseFile::rollback() {
  if (unusable_) return StorageError::kUnusable;
  if (inTransaction_) forgetTransaction();
  return StorageError::kNone;
}

// Puts every changed page back to its committed contents and forgets the
// pages made in the transaction.
void DatabaseFile::forgetTransaction() {
  detachCursors();
  for (CachedPage* page : dirty_) {
    if (page->committed) {
      std::memcpy(page->bytes, page->committed, kPageSize);
      cache_.giveBuffer(page->committed);
      page->committed = nullptr;
      page->recordsMoved();
      cache_.setClean(page);
    } else {
      page->dirty = false;
      cache_.drop(page);
    }
  }
  dirty_.clear();
  pageCount_ = committedPageCount_;
  catalogRoot_ = catalog_.root = readBE32(committedHeader_ + kHeaderCatalogRoot);
  catalog_.levelTags.clear();
  chainHead_ = kNoPage;
  ++transaction_;
  inTransaction_ = false;
  ++rollbacks_;  // trees read their roots from the catalog again
  cache_.trim();
}

// The header says a commit was being written when the file was last used.
StorageError DatabaseFile::recoverInterruptedCommit() {
  if (readOnly_) return StorageError::kInterruptedTransaction;
  uint8_t header[kFileHeaderSize];
  uint64_t length = 0;
  if (!file_->readAt(0, header, kFileHeaderSize) || !file_->length(&length))
    return StorageError::kReadFailed;
  const uint32_t transaction = readBE32(header + kHeaderTransaction);
  const std::string journalPath = journalPathFor(path_);

  if (std::unique_ptr<StorageFile> journal = fs_.open(journalPath, OpenMode::kReadOnly)) {
    JournalInfo info;
    if (readValidJournal(*journal, &info) && info.transaction == transaction) {
      if (!applyJournal(*journal, info, *file_)) return StorageError::kWriteFailed;
      journal.reset();
      fs_.remove(journalPath);
      return StorageError::kNone;
    }
  }

  // No journal to undo it: only a transaction that never wrote a page can
  // simply be closed. Pages carry the number of the transaction that wrote
  // them last.
  const uint32_t pages = uint32_t((length - kFileHeaderSize) / kPageSize);
  for (uint32_t n = 0; n < pages; ++n) {
    uint8_t pageHeader[kPageHeaderSize];
    if (!file_->readAt(pageOffset(n), pageHeader, kPageHeaderSize))
      return StorageError::kReadFailed;
    if (readBE32(pageHeader + kPageTransaction) == transaction)
      return StorageError::kInterruptedTransaction;
  }
  uint8_t clear[4] = {};
  if (!file_->writeAt(kHeaderInTransaction, clear, 4) || !file_->flush())
    return StorageError::kWriteFailed;
  if (fs_.exists(journalPath)) fs_.remove(journalPath);
  return StorageError::kNone;
}

}  // namespace quil::db
