/*
 * Keeps every user table's schema in memory, loaded from the two system trees (one row per table,
 * one row per column) when the file opens and again after a rollback. createTable and addColumn
 * write rows into those trees and then reload the table from them, so memory matches what is
 * stored. insertRow converts each text value, runs checkRow, seeks for a taken key, and only then
 * stores BLOBs and the record. openTableCursor resolves the column names, binds the filter and
 * starts a TableCursor. Each public operation clears the error code first; a refusal sets a code
 * and message, and a failure of the file arrives through storageFailed as kErrorStorage.
 */
#include "table_database.h"

#include <algorithm>
#include <limits>

#include "database/storage/system_tables.h"
#include "database/storage/tree_cursor.h"
#include "runtime/base/case_fold.h"
#include "table_cursor.h"
#include "value_text.h"

namespace quil::db {
namespace {

// Names go into keys of the system tables; this keeps every such key well
// within what a page holds.
constexpr size_t kMaxNameLength = 1024;

// Names compare case-folded, so a table or column name matches whatever its letter case.
bool sameName(const std::string& a, const std::string& b) {
  return equalFolded(a.data(), a.size(), b.data(), b.size());
}

// Builds a one-component key from an integer in the four big-endian bytes a record holds.
// Identifier 7 becomes 00 00 00 07, and -1 becomes FF FF FF FF through the unsigned cast.
// loadTable uses it to open the fields tree at one table's identifier.
Key integerKey(int32_t value) {
  uint8_t bytes[4];
  writeBE32(bytes, uint32_t(value));
  ColumnValue v;
  v.type = kIntegerValue;
  v.data = bytes;
  v.length = 4;
  Key key;
  appendKeyComponent(key, v);
  return key;
}

// An absent column or one that is not text reads as an empty string rather than an error.
std::string textColumn(const uint8_t* record, uint8_t column) {
  ColumnValue v;
  if (!readColumn(record, recordLength(record), column, &v) || v.type != kTextValue)
    return std::string();
  return std::string(reinterpret_cast<const char*>(v.data), v.length);
}

// Accepts a small integer (sign-extended from 16 bits, so FF FE reads as -2) or a 32-bit integer.
// Any other type, or an absent column, returns false and leaves *out unchanged.
bool integerColumn(const uint8_t* record, uint8_t column, int64_t* out) {
  ColumnValue v;
  if (!readColumn(record, recordLength(record), column, &v)) return false;
  if (v.type == kSmallIntValue)
    *out = int16_t(readBE16(v.data));
  else if (v.type == kIntegerValue)
    *out = int32_t(readBE32(v.data));
  else
    return false;
  return true;
}

// The bytes a value takes in a record entry after its column and type.
size_t entrySize(const Value& v) {
  switch (v.type) {
    case kTextValue:
    case kBinaryValue:
      // A length prefix of 4 bytes comes before the bytes themselves, so "abc" takes 7. Long types
      // fall to the default and count by the fixed size of their reference.
      return 4 + v.bytes.size();
    default:
      return fixedValueLength(v.type);
  }
}

// The value bytes as a record stores them, for key building.
void storedBytes(const Value& v, std::vector<uint8_t>& out) {
  // Encodes the value alone as column 0 of a throwaway record and reads it back. Key bytes then
  // equal exactly what a record would store for that value.
  RecordBuilder builder(0);
  encodeValue(builder, 0, v);
  const std::vector<uint8_t>& record = builder.finish(0);
  ColumnValue stored;
  readColumn(record.data(), uint32_t(record.size()), 0, &stored);
  out.assign(stored.data, stored.data + stored.length);
}

}  // namespace

// Linear search by folded name; nullptr when no column matches.
const ColumnSchema* TableSchema::findColumn(const std::string& name) const {
  for (const ColumnSchema& c : columns)
    if (sameName(c.name, name)) return &c;
  return nullptr;
}

// Linear search by stored column number, which can differ from the column's position in the vector
// once numbers have gaps.
const ColumnSchema* TableSchema::columnByNumber(uint8_t number) const {
  for (const ColumnSchema& c : columns)
    if (c.number == number) return &c;
  return nullptr;
}

StorageError TableDatabase::create(StorageFileSystem& fs, const std::string& path,
                                   std::unique_ptr<TableDatabase>* out,
                                   const DatabaseOptions& options) {
  std::unique_ptr<DatabaseFile> file;
  const StorageError e = createDatabaseFile(fs, path, &file, options);
  if (e != StorageError::kNone) return e;
  // A new file has no user tables, so nothing is loaded.
  out->reset(new TableDatabase(std::move(file)));
  return StorageError::kNone;
}

StorageError TableDatabase::open(StorageFileSystem& fs, const std::string& path,
                                 std::unique_ptr<TableDatabase>* out,
                                 const DatabaseOptions& options) {
  std::unique_ptr<DatabaseFile> file;
  StorageError e = openDatabaseFile(fs, path, &file, options);
  if (e != StorageError::kNone) return e;
  std::unique_ptr<TableDatabase> db(new TableDatabase(std::move(file)));
  // Schemas are loaded before the database is handed out. On failure the new object is destroyed
  // and *out is left untouched.
  e = db->loadTables();
  if (e != StorageError::kNone) return e;
  *out = std::move(db);
  return StorageError::kNone;
}

TableDatabase::~TableDatabase() = default;

StorageError TableDatabase::close() {
  // The schemas go first; cursors holding pointers into them must not outlive this call.
  tables_.clear();
  return closeDatabaseFile(std::move(file_));
}

void TableDatabase::setError(int32_t code, std::string message) {
  errorCode_ = code;
  errorMessage_ = std::move(message);
}

bool TableDatabase::storageFailed(StorageError e) {
  if (e == StorageError::kNone) return false;
  // Returns true only on failure, after setting code kErrorStorage with the file layer's message
  // appended.
  setError(kErrorStorage, std::string("Database error: ") + storageErrorMessage(e));
  return true;
}

const TableSchema* TableDatabase::findTable(const std::string& name) const {
  for (const auto& t : tables_)
    if (sameName(t->name, name)) return t.get();
  return nullptr;
}

TableSchema* TableDatabase::findTableMutable(const std::string& name) {
  // The const_cast holds because tables_ owns non-const TableSchema objects.
  return const_cast<TableSchema*>(findTable(name));
}

// Works in two passes: it collects (identifier, name) pairs from the tables tree, then loads each
// table's columns. A non-integer identifier makes the whole load fail as damaged. tables_ ends in
// the tables tree's key order.
StorageError TableDatabase::loadTables() {
  tables_.clear();
  std::unique_ptr<TreeCursor> cursor;
  StorageError e = file_->openTree(kSysTables, Key(), kTablesKeyColumns, &cursor);
  if (e != StorageError::kNone) return e;
  std::vector<std::pair<int32_t, std::string>> found;
  for (;;) {
    bool more;
    e = cursor->next(&more);
    if (e != StorageError::kNone) return e;
    if (!more) break;
    const uint8_t* record = cursor->currentRecord();
    int64_t identifier;
    if (!integerColumn(record, kTablesIdentifier, &identifier)) return StorageError::kDamaged;
    found.emplace_back(int32_t(identifier), textColumn(record, kTablesName));
  }
  // The tables cursor is released before any fields tree is opened, so only one tree cursor is
  // open at a time.
  cursor.reset();
  for (const auto& [identifier, name] : found) {
    std::unique_ptr<TableSchema> table;
    e = loadTable(identifier, name, &table);
    if (e != StorageError::kNone) return e;
    tables_.push_back(std::move(table));
  }
  return StorageError::kNone;
}

StorageError TableDatabase::loadTable(int32_t identifier, const std::string& name,
                                      std::unique_ptr<TableSchema>* out) {
  auto table = std::make_unique<TableSchema>();
  table->name = name;
  table->identifier = identifier;
  std::unique_ptr<TreeCursor> cursor;
  // Opens the fields tree at the key of this table's identifier.
  StorageError e = file_->openTree(kSysFields, integerKey(identifier), kFieldsKeyColumns, &cursor);
  if (e != StorageError::kNone) return e;
  std::vector<std::pair<int64_t, uint8_t>> key;  // (position, column number)
  for (;;) {
    bool more;
    e = cursor->next(&more);
    if (e != StorageError::kNone) return e;
    if (!more) break;
    const uint8_t* record = cursor->currentRecord();
    int64_t number, nullable, type, position;
    // Rejects a row without integer number, nullable or type fields, a column number outside 0 to
    // kMaxColumns-1, or a table already holding kMaxColumns columns.
    if (!integerColumn(record, kFieldsNumber, &number) ||
        !integerColumn(record, kFieldsNullable, &nullable) ||
        !integerColumn(record, kFieldsType, &type) || number < 0 ||
        number >= int64_t(kMaxColumns) || table->columns.size() >= kMaxColumns)
      return StorageError::kDamaged;
    ColumnSchema column;
    column.number = uint8_t(number);
    column.name = textColumn(record, kFieldsName);
    column.nullable = nullable != 0;
    column.type = uint8_t(type);
    // The key position is optional. Only values 1 to kMaxColumns make the column part of the key;
    // a column without one keeps keyPosition 0.
    if (integerColumn(record, kFieldsKeyPosition, &position) && position > 0 &&
        position <= int64_t(kMaxColumns)) {
      column.keyPosition = uint8_t(position);
      key.emplace_back(position, column.number);
    }
    table->columns.push_back(std::move(column));
  }
  // Sorting by position turns the pairs into column numbers in key order. For example, (2, column
  // 0) and (1, column 3) give keyColumns {3, 0}.
  std::sort(key.begin(), key.end());
  for (const auto& k : key) table->keyColumns.push_back(k.second);
  *out = std::move(table);
  return StorageError::kNone;
}

StorageError TableDatabase::insertSystemRow(const char* tree,
                                            const std::vector<uint8_t>& keyColumns,
                                            const std::vector<uint8_t>& record) {
  std::unique_ptr<TreeCursor> cursor;
  const StorageError e = file_->openTree(tree, Key(), keyColumns, &cursor);
  if (e != StorageError::kNone) return e;
  // The cursor is opened over the whole tree (empty key) just to insert one record.
  return cursor->insertRecord(record);
}

void TableDatabase::createTable(const std::string& name,
                                const std::vector<ColumnDefinition>& columns,
                                const std::vector<uint32_t>& keyPositions) {
  // Every check below runs before anything is written to the file.
  clearError();
  if (findTable(name))
    return setError(kErrorTableExists, "Unable to create " + name + " because it already exists");
  if (name.empty() || name.size() > kMaxNameLength)
    return setError(kErrorBadRequest, "Invalid table name");
  if (columns.empty()) return setError(kErrorBadRequest, "A table needs at least one column");
  if (columns.size() > kMaxColumns) return setError(kErrorBadRequest, "Too many columns");
  // Duplicate column names are found by comparing each name with all earlier ones, case-folded.
  for (size_t i = 0; i < columns.size(); ++i) {
    const ColumnDefinition& c = columns[i];
    if (!isStorableType(c.type))
      return setError(kErrorUnsupportedType,
                      "Unable to create " + name + " because an unsupported column type was used");
    if (c.name.empty() || c.name.size() > kMaxNameLength)
      return setError(kErrorBadRequest, "Invalid column name");
    for (size_t j = 0; j < i; ++j)
      if (sameName(columns[j].name, c.name))
        return setError(kErrorBadRequest, "Duplicate column name " + c.name);
  }
  // Positions index into `columns` (0-based). Long text and long binary columns cannot be key
  // columns, and repeating a position is refused.
  for (size_t i = 0; i < keyPositions.size(); ++i) {
    if (keyPositions[i] >= columns.size())
      return setError(kErrorBadRequest, "Invalid primary key column");
    const ColumnDefinition& c = columns[keyPositions[i]];
    if (c.type == kLongTextValue || c.type == kLongBinaryValue)
      return setError(kErrorBadRequest,
                      "A long column cannot be part of the primary key: " + c.name);
    for (size_t j = 0; j < i; ++j)
      if (keyPositions[j] == keyPositions[i])
        return setError(kErrorBadRequest, "Repeated primary key column " + c.name);
  }

  uint32_t identifier;
  StorageError e = file_->nextRecordIdentifier(&identifier);
  // Table identifiers are stored as 32-bit integer columns, so an identifier above INT32_MAX ends
  // creation as exhausted.
  if (e == StorageError::kNone && identifier > uint32_t(std::numeric_limits<int32_t>::max()))
    e = StorageError::kIdentifiersExhausted;
  const int32_t tableId = int32_t(identifier);
  // The table's tree is named by its identifier in decimal; table 12 gets tree "12".
  if (e == StorageError::kNone) e = file_->createTree(std::to_string(tableId));
  if (e == StorageError::kNone) {
    uint32_t rowId;
    e = file_->nextRecordIdentifier(&rowId);
    if (e == StorageError::kNone) {
      RecordBuilder row(rowId);
      row.addInteger(kTablesIdentifier, tableId);
      row.addText(kTablesName, name.data(), uint32_t(name.size()));
      e = insertSystemRow(kSysTables, kTablesKeyColumns, row.finish(file_->currentTransaction()));
    }
  }
  // Writes one fields row per column, with column number equal to its index. The loop stops at the
  // first storage error.
  for (size_t i = 0; i < columns.size() && e == StorageError::kNone; ++i) {
    uint32_t rowId;
    e = file_->nextRecordIdentifier(&rowId);
    if (e != StorageError::kNone) break;
    RecordBuilder row(rowId);
    row.addInteger(kFieldsTable, tableId);
    row.addInteger(kFieldsNumber, int32_t(i));
    row.addText(kFieldsName, columns[i].name.data(), uint32_t(columns[i].name.size()));
    row.addSmallInt(kFieldsNullable, columns[i].nullable ? 1 : 0);
    row.addSmallInt(kFieldsType, columns[i].type);
    const auto at = std::find(keyPositions.begin(), keyPositions.end(), uint32_t(i));
    if (at != keyPositions.end())
      row.addSmallInt(kFieldsKeyPosition, int16_t(at - keyPositions.begin() + 1));
    e = insertSystemRow(kSysFields, kFieldsKeyColumns, row.finish(file_->currentTransaction()));
  }
  std::unique_ptr<TableSchema> table;
  // The schema is reloaded from the rows just written rather than built from the arguments.
  if (e == StorageError::kNone) e = loadTable(tableId, name, &table);
  if (e != StorageError::kNone)
    return setError(kErrorCreateFailed, "Unable to create " + name + " due to an internal error");
  tables_.push_back(std::move(table));
}

void TableDatabase::addColumn(const std::string& tableName, const ColumnDefinition& column) {
  clearError();
  TableSchema* table = findTableMutable(tableName);
  if (!table)
    return setError(kErrorBadRequest, "Unable to add column " + column.name + " because table '" +
                                          tableName + "' doesn't exist");
  // Picks the lowest column number not in use: with numbers {0, 1, 3} the new column gets 2. It
  // never gets a key position, so it is never part of the key.
  bool used[kMaxColumns] = {};
  for (const ColumnSchema& c : table->columns) used[c.number] = true;
  size_t number = 0;
  while (number < kMaxColumns && used[number]) ++number;
  // The type is checked before the free number, so an unsupported type reports that even on a full
  // table.
  if (!isStorableType(column.type))
    return setError(kErrorUnsupportedType,
                    "Unable to add " + column.name + " because an unsupported  type was used");
  if (number == kMaxColumns) return setError(kErrorBadRequest, "Too many columns");
  if (column.name.empty() || column.name.size() > kMaxNameLength)
    return setError(kErrorBadRequest, "Invalid column name");
  if (table->findColumn(column.name))
    return setError(kErrorBadRequest, "Duplicate column name " + column.name);

  uint32_t rowId;
  StorageError e = file_->nextRecordIdentifier(&rowId);
  if (e == StorageError::kNone) {
    RecordBuilder row(rowId);
    row.addInteger(kFieldsTable, table->identifier);
    row.addInteger(kFieldsNumber, int32_t(number));
    row.addText(kFieldsName, column.name.data(), uint32_t(column.name.size()));
    row.addSmallInt(kFieldsNullable, column.nullable ? 1 : 0);
    row.addSmallInt(kFieldsType, column.type);
    e = insertSystemRow(kSysFields, kFieldsKeyColumns, row.finish(file_->currentTransaction()));
  }
  std::unique_ptr<TableSchema> reloaded;
  if (e == StorageError::kNone) e = loadTable(table->identifier, table->name, &reloaded);
  // A failure here is reported through storageFailed, and the in-memory schema stays as it was.
  if (storageFailed(e)) return;
  // In place: open cursors keep their pointer to the description.
  *table = std::move(*reloaded);
}

// *out starts as a fresh Value with the column's type. A false return leaves it partly filled,
// with the error set.
bool TableDatabase::convertText(const ColumnSchema& column, const std::string& text, Value* out) {
  *out = Value();
  out->type = column.type;
  switch (column.type) {
    case kSmallIntValue:
    case kIntegerValue: {
      int64_t v;
      // The range is symmetric around -limit-1. A small integer takes -32768 to 32767, so "40000"
      // fails with kErrorTooLong, as does text that does not parse as a decimal integer.
      const int64_t limit = column.type == kSmallIntValue ? 32767 : 2147483647;
      if (!parseDecimalInteger(text, &v) || v > limit || v < -limit - 1) {
        setError(kErrorTooLong, "Value out of range for column " + column.name);
        return false;
      }
      out->integer = v;
      return true;
    }
    case kFloatValue:
      // Parsed as a double and narrowed to float precision, but held in the same double field.
      out->number = float(parseNumber(text));
      return true;
    case kDoubleValue:
      out->number = parseNumber(text);
      return true;
    case kDateValue:
      if (parseDateText(text, out->fields)) return true;
      setError(kErrorBadRequest, "Invalid date format");
      return false;
    case kTimeValue:
      if (parseTimeText(text, out->fields)) return true;
      setError(kErrorBadRequest, "Invalid time format");
      return false;
    case kBooleanValue:
      out->integer = parseBooleanText(text) ? 1 : 0;
      return true;
    case kTextValue:
    case kBinaryValue:
      out->bytes = text;
      return true;
    case kLongTextValue:
    case kLongBinaryValue:
      // The -1 tells buildRecord these bytes still have to go into a BLOB; the BLOB identifier
      // later replaces it.
      out->bytes = text;
      out->integer = -1;  // not stored yet
      return true;
    default:
      setError(kErrorUnsupportedType, "Unsupported column type");
      return false;
  }
}

// `values` is indexed by column number, with unsupplied columns missing.
bool TableDatabase::checkRow(const TableSchema& table, const std::vector<Value>& values) {
  for (const ColumnSchema& c : table.columns) {
    if (!c.nullable && values[c.number].missing()) {
      setError(kErrorBadRequest, "NotNull column violation");
      return false;
    }
  }
  // Estimates the row's stored size: kLeafEntries plus 2 bytes and the value's entry size per
  // present value. A 10-byte text adds 2 + 14 = 16. Over kPageCapacity is refused.
  size_t size = kLeafEntries;
  for (const Value& v : values) {
    if (v.missing()) continue;
    // Text or binary longer than 65535 bytes is refused before sizing.
    if (v.bytes.size() > 0xFFFF && (v.type == kTextValue || v.type == kBinaryValue)) {
      setError(kErrorTooLong, "Insert failed: data too long");
      return false;
    }
    size += 2 + entrySize(v);
  }
  if (size > kPageCapacity) {
    setError(kErrorTooLong, "Insert failed: data too long");
    return false;
  }
  // Key text or binary may not contain a NUL byte.
  for (uint8_t number : table.keyColumns) {
    const Value& v = values[number];
    if ((v.type == kTextValue || v.type == kBinaryValue) &&
        v.bytes.find('\0') != std::string::npos) {
      setError(kErrorBadRequest, "Primary key text contains a NUL byte");
      return false;
    }
  }
  // The encoded key must fit kMaxKeyLength.
  if (rowKey(table, values).size() > kMaxKeyLength) {
    setError(kErrorTooLong, "Insert failed: data too long");
    return false;
  }
  return true;
}

// One key component per key column, in key order. A missing value adds a component with only its
// type, and a table without key columns gives an empty key.
Key TableDatabase::rowKey(const TableSchema& table, const std::vector<Value>& values) {
  Key key;
  std::vector<uint8_t> bytes;
  for (uint8_t number : table.keyColumns) {
    const Value& v = values[number];
    ColumnValue stored;
    stored.type = v.type;
    if (!v.missing()) {
      storedBytes(v, bytes);
      stored.data = bytes.data();
      stored.length = uint32_t(bytes.size());
    }
    appendKeyComponent(key, stored);
  }
  return key;
}

bool TableDatabase::buildRecord(const TableSchema& table, std::vector<Value>& values,
                                const std::vector<uint8_t>& order, std::vector<uint8_t>* record,
                                std::vector<uint32_t>* storedBlobs) {
  (void)table;
  // The record identifier is taken first. Any failure from here on, that one included, is reported
  // as kErrorBlobWrite.
  storedBlobs->clear();
  uint32_t identifier;
  StorageError e = file_->nextRecordIdentifier(&identifier);
  for (size_t i = 0; i < order.size() && e == StorageError::kNone; ++i) {
    Value& v = values[order[i]];
    // Only long values still marked -1 are stored, and each gets its BLOB identifier written back
    // into `values`. Values already holding an identifier are left alone.
    if ((v.type == kLongTextValue || v.type == kLongBinaryValue) && v.integer < 0) {
      uint32_t blob;
      e = file_->storeBlob(reinterpret_cast<const uint8_t*>(v.bytes.data()), v.bytes.size(), &blob);
      if (e != StorageError::kNone) break;
      v.integer = blob;
      storedBlobs->push_back(blob);
    }
  }
  if (e != StorageError::kNone) {
    // BLOBs stored by this call are deleted again on failure, so a refused row leaves no BLOB
    // behind.
    for (uint32_t blob : *storedBlobs) file_->deleteBlob(blob);
    storedBlobs->clear();
    setError(kErrorBlobWrite, "Error writing BLOB");
    return false;
  }
  RecordBuilder builder(identifier);
  // Columns are encoded in the order given by `order`, which for insert is the order the inputs
  // were supplied.
  for (uint8_t number : order) encodeValue(builder, number, values[number]);
  *record = builder.finish(file_->currentTransaction());
  return true;
}

void TableDatabase::insertRow(const std::string& tableName,
                              const std::vector<ColumnInput>& inputs) {
  clearError();
  const TableSchema* table = findTable(tableName);
  if (!table) return setError(kErrorBadRequest, "Unknown table " + tableName);

  std::vector<const ColumnSchema*> matched(inputs.size());
  bool supplied[kMaxColumns] = {};
  bool unknown = false, twice = false;
  // Unknown and repeated columns are only noted here. A missing NOT NULL column is reported ahead
  // of either, so a row with both errors gets the NOT NULL message.
  for (size_t i = 0; i < inputs.size(); ++i) {
    matched[i] = table->findColumn(inputs[i].column);
    if (!matched[i]) {
      unknown = true;
    } else {
      twice |= supplied[matched[i]->number];
      supplied[matched[i]->number] = true;
    }
  }
  for (const ColumnSchema& c : table->columns)
    if (!c.nullable && !supplied[c.number])
      return setError(kErrorBadRequest, "NotNull column violation");
  if (unknown) return setError(kErrorBadRequest, "Unknown column");
  if (twice) return setError(kErrorBadRequest, "Column given twice");

  // Sized to kMaxColumns and indexed by column number; columns not supplied stay missing.
  std::vector<Value> values(kMaxColumns);
  std::vector<uint8_t> order;
  for (size_t i = 0; i < inputs.size(); ++i) {
    // A failing conversion stops before anything is stored, with convertText's error set.
    if (!convertText(*matched[i], inputs[i].text, &values[matched[i]->number])) return;
    order.push_back(matched[i]->number);
  }
  if (!checkRow(*table, values)) return;

  std::unique_ptr<TreeCursor> cursor;
  if (storageFailed(file_->openTree(table->treeName(), Key(), table->keyColumns, &cursor))) return;
  // For a keyed table, an exact match on the row's key means the key is taken. A table without key
  // columns skips the check.
  if (!table->keyColumns.empty()) {
    bool found, exact;
    if (storageFailed(cursor->seek(rowKey(*table, values), &found, &exact))) return;
    if (exact) return setError(kErrorDuplicateKey, "Insert failed: primary key violation");
  }
  std::vector<uint8_t> record;
  std::vector<uint32_t> blobs;
  if (!buildRecord(*table, values, order, &record, &blobs)) return;
  const StorageError e = cursor->insertRecord(record);
  if (e != StorageError::kNone) {
    // If the record insert fails, the BLOBs buildRecord stored are deleted again.
    for (uint32_t blob : blobs) file_->deleteBlob(blob);
    storageFailed(e);
  }
}

// Does not clear the error code. Only a failure in start() sets one, as a storage error.
std::unique_ptr<TableCursor> TableDatabase::openTableCursor(const std::string& tableName,
                                                            const std::vector<std::string>& columns,
                                                            RowFilter filter,
                                                            std::string* unknownColumn) {
  std::string ignored;
  if (!unknownColumn) unknownColumn = &ignored;
  unknownColumn->clear();
  const TableSchema* table = findTable(tableName);
  if (!table) return nullptr;
  std::vector<const ColumnSchema*> result;
  for (const std::string& name : columns) {
    // "*" expands to every column in the table's stored order and can be mixed with names. {"n",
    // "*"} yields n twice.
    if (name == "*") {
      for (const ColumnSchema& c : table->columns) result.push_back(&c);
      continue;
    }
    const ColumnSchema* c = table->findColumn(name);
    if (!c) {
      *unknownColumn = name;
      // An unknown table returns before this, leaving unknownColumn empty.
      return nullptr;
    }
    result.push_back(c);
  }
  // Binding resolves the filter's column names against the table; an unknown one is named through
  // unknownColumn.
  if (!filter.bind(*table, unknownColumn)) return nullptr;
  std::unique_ptr<TableCursor> cursor(
      new TableCursor(*this, *table, std::move(result), std::move(filter)));
  if (storageFailed(cursor->start())) return nullptr;
  return cursor;
}

// Reads table names from the tables tree, one row each in that tree's key order, rather than from
// tables_.
bool TableDatabase::listTables(Listing* out) {
  clearError();
  out->columns = {"TableName"};
  out->rows.clear();
  std::unique_ptr<TreeCursor> cursor;
  if (storageFailed(file_->openTree(kSysTables, Key(), kTablesKeyColumns, &cursor))) return false;
  for (;;) {
    bool more;
    if (storageFailed(cursor->next(&more))) return false;
    if (!more) return true;
    out->rows.push_back({Value::fromText(textColumn(cursor->currentRecord(), kTablesName))});
  }
}

bool TableDatabase::listColumns(const std::string& tableName, Listing* out) {
  clearError();
  out->columns = {"ColumnName", "FieldType", "IsPrimary", "NotNull", "Length"};
  out->rows.clear();
  const TableSchema* table = findTable(tableName);
  if (!table) return false;
  for (const ColumnSchema& c : table->columns) {
    Value type, primary, notNull, length;
    type.type = kSmallIntValue;
    // FieldType carries the numeric type code, and IsPrimary is true for any column with a key
    // position.
    type.integer = c.type;
    primary.type = notNull.type = kBooleanValue;
    primary.integer = c.keyPosition != 0;
    notNull.integer = !c.nullable;
    length.type = kIntegerValue;
    out->rows.push_back({Value::fromText(c.name), type, primary, notNull, length});
  }
  return true;
}

void TableDatabase::commit() {
  clearError();
  storageFailed(file_->commit());
}

void TableDatabase::rollback() {
  clearError();
  StorageError e = file_->rollback();
  // Tables created or changed in the transaction are undone with it.
  if (e == StorageError::kNone) e = loadTables();
  storageFailed(e);
}

}  // namespace quil::db
