/*
 * Walks one tree's records in key order, limited to keys that start with `prefix_` when it is not
 * empty, and inserts and marks records deleted through the same cursor. The cursor is in one of
 * four states: before the first record, on a record, detached, or at the end. Each public step
 * first calls usable(), and any error clears the path and ends the cursor. Detaching keeps only
 * the current record's key and identifier, and the next step finds that record again by key.
 * seek() keeps the path it descended so that insertRecord() can hand it to TreeWriter.
 */
#include "tree_cursor.h"

#include "record_format.h"
#include "tree_writer.h"

namespace quil::db {

// The key rule combines the tree's leaf kind with the caller's key columns, so the same tree may
// be read under different column orders.
TreeCursor::TreeCursor(DatabaseFile* db, Tree* tree, Key prefix, std::vector<uint8_t> keyColumns)
    : db_(db), tree_(tree), prefix_(std::move(prefix)) {
  rule_.leafKind = tree->leafKind;
  rule_.keyColumns = std::move(keyColumns);
  db_->registerCursor(this);
}

TreeCursor::~TreeCursor() {
  path_.clear();
  if (db_) db_->unregisterCursor(this);
}

// A refresh failure ends the cursor, so later steps return at the end instead of reading through a
// stale path.
StorageError TreeCursor::usable() {
  if (!db_) return StorageError::kUnusable;
  const StorageError e = db_->refreshTree(*tree_);
  if (e != StorageError::kNone) {
    path_.clear();
    state_ = State::kAtEnd;
  }
  return e;
}

// Only a cursor on a record becomes detached, and it saves its identifier and built key for
// findAgain(). A cursor before its first record stays there, and every other state ends, because
// no path is left. Clearing `seekPath_` keeps a later insert from using a path taken before
// detaching.
void TreeCursor::detach() {
  seekPath_.clear();
  if (state_ == State::kOnRecord) {
    const uint8_t* record = path_.back().page.bytes() + leafOffset();
    savedIdentifier_ = readBE32(record + kLeafIdentifier);
    if (rule_.leafKey(record, savedKey_) == StorageError::kNone) {
      state_ = State::kDetached;
    } else {
      state_ = State::kAtEnd;  // cannot happen on checked pages; end rather than guess
    }
  }
  path_.clear();
  if (state_ != State::kDetached && state_ != State::kBeforeFirst) state_ = State::kAtEnd;
}

StorageError TreeCursor::positionAt(const Key& key) {
  // A new descent starts a new scan, so leaves noted by an earlier scan must not count as repeats.
  leavesEntered_.clear();
  return descend(*db_, *tree_, rule_, key, &path_, keys_);
}

// Where keys are unique, the separators a scan passes bound each leaf above
// the one before (tree_check.h), so no leaf with records can come twice.
// Where keys may repeat, a leaf of equal keys fits between equal separators
// anywhere: the leaves entered are noted.
StorageError TreeCursor::enterNextLeaf(bool* moved) {
  const bool note = !rule_.keysUnique();
  // The starting leaf is noted only when the scan first leaves it, so coming back to it is also
  // caught as damage.
  if (note && leavesEntered_.empty()) leavesEntered_.insert(path_.back().page.number());
  const StorageError e = nextLeaf(*db_, *tree_, rule_, &path_, moved, keys_);
  if (e != StorageError::kNone || !*moved || !note) return e;
  // insert() reports false for a page already noted, and a leaf met twice means the pages form a
  // loop.
  return leavesEntered_.insert(path_.back().page.number()) ? StorageError::kNone
                                                           : StorageError::kDamaged;
}

// Moves forward from the current offset past deleted records and across leaf ends to the next live
// record. Records sharing the prefix sit next to each other in key order, so the first key without
// it ends the cursor.
StorageError TreeCursor::settle(bool* found) {
  *found = false;
  for (;;) {
    CachedPage* leaf = path_.back().page.page();
    if (leafOffset() >= kPageHeaderSize + leaf->used()) {
      bool moved;
      const StorageError e = enterNextLeaf(&moved);
      if (e != StorageError::kNone) return e;
      if (!moved) {
        state_ = State::kAtEnd;
        return StorageError::kNone;
      }
      continue;
    }
    const uint8_t* record = leaf->bytes + leafOffset();
    if (!prefix_.empty()) {
      const StorageError e = rule_.leafKey(record, keys_.key);
      if (e != StorageError::kNone) return e;
      if (!keyStartsWith(keys_.key.data(), keys_.key.size(), prefix_.data(), prefix_.size())) {
        path_.clear();
        state_ = State::kAtEnd;
        return StorageError::kNone;
      }
    }
    if (recordIsLive(record)) {
      state_ = State::kOnRecord;
      *found = true;
      return StorageError::kNone;
    }
    leafOffset() += recordLength(record);
  }
}

StorageError TreeCursor::advance(bool* found) {
  // Steps over the current record, live or not, before settling.
  leafOffset() += recordLength(path_.back().page.bytes() + leafOffset());
  return settle(found);
}

// Finds the record the cursor was on before it detached: among the records
// with the saved key, the one with the saved identifier. When it is gone the
// path stops at the first record after the saved key.
StorageError TreeCursor::findAgain(bool* onSaved) {
  *onSaved = false;
  StorageError e = positionAt(savedKey_);
  if (e != StorageError::kNone) return e;
  for (;;) {
    CachedPage* leaf = path_.back().page.page();
    if (leafOffset() >= kPageHeaderSize + leaf->used()) {
      bool moved;
      e = enterNextLeaf(&moved);
      if (e != StorageError::kNone) return e;
      if (!moved) return StorageError::kNone;
      continue;
    }
    const uint8_t* record = leaf->bytes + leafOffset();
    e = rule_.leafKey(record, keys_.key);
    if (e != StorageError::kNone) return e;
    // The descent stops at the first key at or after the saved key, so a different key here means
    // every record with the saved key has been passed.
    if (compareKeys(keys_.key.data(), keys_.key.size(), savedKey_.data(), savedKey_.size()) != 0)
      return StorageError::kNone;
    if (readBE32(record + kLeafIdentifier) == savedIdentifier_ && recordIsLive(record)) {
      *onSaved = true;
      return StorageError::kNone;
    }
    leafOffset() += recordLength(record);
  }
}

StorageError TreeCursor::next(bool* found) {
  *found = false;
  StorageError e = usable();
  if (e != StorageError::kNone) return e;
  switch (state_) {
    case State::kAtEnd:
      return StorageError::kNone;
    case State::kBeforeFirst:
      leavesEntered_.clear();
      e = prefix_.empty() ? descendLeftmost(*db_, *tree_, rule_, &path_, keys_)
                          : positionAt(prefix_);
      break;
    case State::kOnRecord:
      return advance(found);
    case State::kDetached: {
      bool onSaved;
      e = findAgain(&onSaved);
      // An empty path with no error leaves nothing to continue from.
      if (e == StorageError::kNone && path_.empty()) {
        state_ = State::kAtEnd;
        return e;
      }
      // When the saved record is gone, the path already stands on the record after it, so settling
      // starts there instead of advancing.
      if (e == StorageError::kNone && onSaved) return advance(found);
      break;
    }
  }
  if (e != StorageError::kNone) {
    path_.clear();
    state_ = State::kAtEnd;
    return e;
  }
  return settle(found);
}

StorageError TreeCursor::seek(const Key& key, bool* found, bool* exact) {
  *found = *exact = false;
  seekPath_.clear();
  StorageError e = usable();
  // For example, with keys 3, 5 and a deleted 7 followed by 9, seeking 6 settles on 9: found but
  // not exact.
  if (e == StorageError::kNone) e = positionAt(key);
  if (e == StorageError::kNone) {
    // The path is copied before settle() moves it, so it keeps the place the descent found for
    // `key`.
    seekPath_ = path_;
    seekKey_ = key;
    seekVersion_ = db_->layoutVersion();
    e = settle(found);
  }
  if (e != StorageError::kNone) {
    path_.clear();
    state_ = State::kAtEnd;
    return e;
  }
  if (*found) {
    e = rule_.leafKey(path_.back().page.bytes() + leafOffset(), keys_.key);
    if (e != StorageError::kNone) return e;
    *exact = compareKeys(keys_.key.data(), keys_.key.size(), key.data(), key.size()) == 0;
  }
  return StorageError::kNone;
}

const uint8_t* TreeCursor::currentRecord(uint32_t* length) {
  if (state_ == State::kDetached && db_) {
    bool onSaved = false;
    // When the saved record cannot be found again, the cursor ends instead of returning some other
    // record.
    if (usable() != StorageError::kNone || findAgain(&onSaved) != StorageError::kNone || !onSaved) {
      path_.clear();
      state_ = State::kAtEnd;
    } else {
      state_ = State::kOnRecord;
    }
  }
  if (state_ != State::kOnRecord) return nullptr;
  const uint8_t* record = path_.back().page.bytes() + leafOffset();
  if (length) *length = recordLength(record);
  return record;
}

bool TreeCursor::currentPlace(uint32_t* page, uint32_t* offset) const {
  if (state_ != State::kOnRecord) return false;
  *page = path_.back().page.number();
  *offset = path_.back().offset;
  return true;
}

StorageError TreeCursor::currentKey(Key* out) {
  const uint8_t* record = currentRecord();
  if (!record) return StorageError::kNoCurrentRecord;
  return rule_.leafKey(record, *out);
}

StorageError TreeCursor::insertRecord(const uint8_t* record, uint32_t length) {
  const StorageError e = usable();
  if (e != StorageError::kNone) return e;
  TreeWriter writer(*db_, *tree_, rule_);
  const StorageError inserted = writer.insert(record, length, seekKey_, seekPath_, seekVersion_);
  // The seek path is dropped after every insert, whether it succeeded or failed, so one seek
  // serves at most one insert.
  seekPath_.clear();
  return inserted;
}

StorageError TreeCursor::deleteCurrent() {
  if (!db_) return StorageError::kUnusable;
  uint8_t* record = const_cast<uint8_t*>(currentRecord());
  if (!record) return StorageError::kNoCurrentRecord;
  // The page is marked dirty before the record changes, and a failure leaves the record untouched.
  const StorageError e = db_->markPageDirty(path_.back().page.page());
  if (e != StorageError::kNone) return e;
  // The record stays in its leaf and is only tagged deleted with the current transaction; settle()
  // and findAgain() pass over it because it is not live.
  setRecordState(record, kDeleted, db_->currentTransaction());
  return StorageError::kNone;
}

}  // namespace quil::db
