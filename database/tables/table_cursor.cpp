/*
 * Walks a table's rows in key order through a tree cursor, limited by the key range planned from
 * the filter, and returns only rows the filter passes. start() must run before moveNext(). The
 * current row's values are decoded lazily per column and cached against rowStamp_, which changes
 * with each row visited. deleteRow() and updateRow() act on the current row. Updated rows go to
 * aside_ when their key changes or the table has no key columns, and they wait there until close()
 * inserts them; the destructor also runs close(). fail() records a storage error and ends the
 * walk.
 */
#include "table_cursor.h"

#include <algorithm>

namespace quil::db {

TableCursor::TableCursor(TableDatabase& db, const TableSchema& table,
                         std::vector<const ColumnSchema*> columns, RowFilter filter)
    : db_(db), table_(table), columns_(std::move(columns)), filter_(std::move(filter)) {
  // values_ and decodedAt_ are indexed by column number, so they are sized to the highest number
  // rather than to the column count.
  size_t highest = 0;
  for (const ColumnSchema& c : table_.columns) highest = std::max<size_t>(highest, c.number);
  values_.resize(highest + 1);
  decodedAt_.assign(highest + 1, 0);
}

TableCursor::~TableCursor() { close(); }

bool TableCursor::fail(StorageError e) {
  error_ = e;
  db_.storageFailed(e);
  onRow_ = false;
  finished_ = true;
  return false;
}

StorageError TableCursor::start() {
  range_ = planKeyRange(table_, filter_);
  if (range_.empty) {
    finished_ = true;
    return StorageError::kNone;
  }
  StorageError e = db_.file().openTree(table_.treeName(), range_.prefix, table_.keyColumns, &tree_);
  // Without a lower bound, moveNext() starts with next() on the freshly opened tree cursor.
  if (e != StorageError::kNone || !range_.hasLower) return e;
  bool found, exact;
  e = tree_->seek(range_.lower, &found, &exact);
  if (e != StorageError::kNone) return e;
  // seek() has already positioned the cursor, so seekPending_ tells moveNext() to take that row
  // without calling next().
  if (found)
    seekPending_ = true;
  else
    finished_ = true;
  return StorageError::kNone;
}

bool TableCursor::moveNext() {
  onRow_ = false;
  while (!finished_) {
    ++rowStamp_;
    if (seekPending_) {
      seekPending_ = false;
    } else {
      bool found;
      const StorageError e = tree_->next(&found);
      if (e != StorageError::kNone) return fail(e);
      if (!found) {
        finished_ = true;
        break;
      }
    }
    if (range_.hasUpper) {
      const StorageError e = tree_->currentKey(&scratchKey_);
      if (e != StorageError::kNone) return fail(e);
      // pastUpper lets through keys that begin with the upper key, so rows under a fixed upper
      // component are kept.
      if (pastUpper(range_, scratchKey_)) {
        finished_ = true;
        break;
      }
    }
    onRow_ = true;
    const bool passes = filter_.matches(
        [this](int32_t number) -> const Value& { return valueOf(uint8_t(number)); });
    // valueOf() reports no failure to its caller, so a decode or blob error it records during
    // matching is picked up here.
    if (error_ != StorageError::kNone) return fail(error_);
    if (passes) return true;
    onRow_ = false;
  }
  return false;
}

const Value& TableCursor::valueOf(uint8_t number) {
  if (!onRow_ || number >= values_.size()) return missing_;
  // A value already decoded for the same rowStamp_ is returned without rereading the record.
  if (decodedAt_[number] == rowStamp_) return values_[number];
  uint32_t length;
  const uint8_t* record = tree_->currentRecord(&length);
  ColumnValue stored;
  Value& v = values_[number];
  if (!record || !readColumn(record, length, number, &stored)) {
    v = Value();
    if (!record)
      error_ = StorageError::kNoCurrentRecord;
    else
      error_ = StorageError::kDamaged;
  } else {
    v = decodeValue(stored);
    // A long value holds a blob number in `integer`, and the blob's bytes are loaded into `bytes`.
    if (v.type == kLongTextValue || v.type == kLongBinaryValue) {
      std::vector<uint8_t> bytes;
      const StorageError e = db_.file().loadBlob(uint32_t(v.integer), &bytes);
      if (e != StorageError::kNone) error_ = e;
      v.bytes.assign(bytes.begin(), bytes.end());
    }
  }
  decodedAt_[number] = rowStamp_;
  return v;
}

void TableCursor::readStoredRow(std::vector<Value>* values, std::vector<uint8_t>* order) {
  // Sized to kMaxColumns so that any one-byte column number can index it. `order` lists the
  // columns present in the record, in schema order.
  values->assign(kMaxColumns, Value());
  order->clear();
  uint32_t length;
  const uint8_t* record = tree_->currentRecord(&length);
  if (!record) return;
  for (const ColumnSchema& c : table_.columns) {
    ColumnValue stored;
    if (readColumn(record, length, c.number, &stored) && stored.type != kNoValue) {
      (*values)[c.number] = decodeValue(stored);
      order->push_back(c.number);
    }
  }
}

bool TableCursor::deleteRow() {
  db_.clearError();
  if (!onRow_) return false;
  std::vector<Value> values;
  std::vector<uint8_t> order;
  readStoredRow(&values, &order);
  StorageError e = tree_->deleteCurrent();
  // The row's blobs are deleted only after the record itself is gone, stopping at the first error.
  for (size_t i = 0; i < order.size() && e == StorageError::kNone; ++i) {
    const Value& v = values[order[i]];
    if (v.type == kLongTextValue || v.type == kLongBinaryValue)
      e = db_.file().deleteBlob(uint32_t(v.integer));
  }
  if (e != StorageError::kNone) return fail(e);
  onRow_ = false;
  return true;
}

bool TableCursor::updateRow(const std::vector<std::pair<uint8_t, std::string>>& edits) {
  db_.clearError();
  if (!onRow_) return false;
  std::vector<Value> values;
  std::vector<uint8_t> order;
  readStoredRow(&values, &order);
  const Key oldKey = db_.rowKey(table_, values);
  std::vector<uint32_t> replacedBlobs;
  for (const auto& [number, text] : edits) {
    const ColumnSchema* column = table_.columnByNumber(number);
    if (!column) {
      db_.setError(kErrorBadRequest, "Unknown column");
      return false;
    }
    const Value& old = values[number];
    // An edited column's old blob is queued here and freed only after the new record is written.
    if ((old.type == kLongTextValue || old.type == kLongBinaryValue) && old.integer >= 0)
      replacedBlobs.push_back(uint32_t(old.integer));
    if (!db_.convertText(*column, text, &values[number])) return false;
    if (std::find(order.begin(), order.end(), number) == order.end()) order.push_back(number);
  }
  if (!db_.checkRow(table_, values)) return false;

  // A row with a new key must not meet a live row or a row kept aside.
  const Key newKey = db_.rowKey(table_, values);
  // A table without key columns never counts as same key, so its updated rows always go aside.
  const bool sameKey = !table_.keyColumns.empty() && newKey == oldKey;
  if (!table_.keyColumns.empty() && !sameKey) {
    if (asideKeys_.count(newKey)) {
      db_.setError(kErrorDuplicateKey, "Update failed: primary key violation");
      return false;
    }
    std::unique_ptr<TreeCursor> probe;
    StorageError e = db_.file().openTree(table_.treeName(), Key(), table_.keyColumns, &probe);
    bool found = false, exact = false;
    if (e == StorageError::kNone) e = probe->seek(newKey, &found, &exact);
    if (e != StorageError::kNone) return fail(e);
    if (exact) {
      db_.setError(kErrorDuplicateKey, "Update failed: primary key violation");
      return false;
    }
  }

  std::vector<uint8_t> record;
  std::vector<uint32_t> stored;
  if (!db_.buildRecord(table_, values, order, &record, &stored)) return false;
  // A same-key record is reinserted at once. Otherwise the row is removed now and its record waits
  // in aside_, outside the tree the scan is still walking.
  StorageError e = tree_->deleteCurrent();
  if (e == StorageError::kNone && sameKey) e = tree_->insertRecord(record);
  if (e != StorageError::kNone) {
    // Blobs that buildRecord stored for the new record are released when the write fails.
    for (uint32_t blob : stored) db_.file().deleteBlob(blob);
    return fail(e);
  }
  if (!sameKey) {
    aside_.push_back(std::move(record));
    if (!table_.keyColumns.empty()) asideKeys_.insert(newKey);
  }
  for (uint32_t blob : replacedBlobs) {
    e = db_.file().deleteBlob(blob);
    if (e != StorageError::kNone) return fail(e);
  }
  onRow_ = false;
  // Invalidates the cached values, which belong to the old record.
  ++rowStamp_;
  return true;
}

bool TableCursor::close() {
  finished_ = true;
  onRow_ = false;
  if (aside_.empty() || !tree_) return error_ == StorageError::kNone;
  std::vector<std::vector<uint8_t>> rows = std::move(aside_);
  aside_.clear();
  asideKeys_.clear();
  std::unique_ptr<TreeCursor> writer;
  StorageError e = db_.file().openTree(table_.treeName(), Key(), table_.keyColumns, &writer);
  for (size_t i = 0; i < rows.size() && e == StorageError::kNone; ++i)
    e = writer->insertRecord(rows[i]);
  if (e != StorageError::kNone) return fail(e);
  return true;
}

}  // namespace quil::db
