// What a storage operation reports. Every operation of the engine returns one
// of these; kNone is success. The engine never raises and never ends the
// process over a bad file: a damaged file is refused or the operation fails.
#pragma once
#include <cstdint>

namespace quil::db {

enum class StorageError : uint8_t {
  kNone = 0,
  kCannotCreate,            // the file could not be created
  kCannotOpen,              // the file could not be opened
  kNotADatabase,            // wrong magic, too short, no catalog page
  kUnsupportedVersion,      // format version other than 1
  kInterruptedTransaction,  // a transaction was cut short and cannot be undone
  kReadFailed,
  kWriteFailed,
  kFlushFailed,
  kFileFull,             // the file would pass its size limit
  kTransactionTooLarge,  // more changed pages than one transaction may hold
  kDamaged,              // the file's contents break the format
  kRecordTooLong,        // a record or its key does not fit a page
  kBadRecord,            // a record handed in does not parse
  kBadKeyType,           // a key column of a type that cannot be a key
  kReadOnly,             // the file was opened read-only
  kNoSuchTree,
  kTreeExists,
  kNoSuchBlob,
  kIdentifiersExhausted,  // the record identifier counter reached its end
  kNoCurrentRecord,       // a cursor operation that needs a current record
  kUnusable,              // an earlier failure left the file needing recovery: reopen it
  kDuplicateKey,          // the key is taken in a tree whose keys are unique (no key columns)
};

// A short English sentence describing `error`.
const char* storageErrorMessage(StorageError error);

}  // namespace quil::db
