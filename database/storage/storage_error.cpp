/*
 * Maps each StorageError to a fixed English message. Each message is a string literal, so the
 * returned pointer stays valid for the whole life of the program and the caller must not free it.
 */
#include "storage_error.h"

namespace quil::db {

const char* storageErrorMessage(StorageError error) {
  // There is no default case. A value outside the listed enumerators, such as one cast from an
  // integer, leaves the switch and reaches the message after it.
  switch (error) {
    case StorageError::kNone:
      return "no error";
    case StorageError::kCannotCreate:
      return "the database file cannot be created";
    case StorageError::kCannotOpen:
      return "the database file cannot be opened";
    case StorageError::kNotADatabase:
      return "the file is not a database";
    case StorageError::kUnsupportedVersion:
      return "the database file has an unsupported format version";
    case StorageError::kInterruptedTransaction:
      return "the database file holds an interrupted transaction that cannot be undone";
    case StorageError::kReadFailed:
      return "reading the database file failed";
    case StorageError::kWriteFailed:
      return "writing the database file failed";
    case StorageError::kFlushFailed:
      return "flushing the database file failed";
    case StorageError::kFileFull:
      return "the database file has reached its size limit";
    case StorageError::kTransactionTooLarge:
      return "the transaction changes too many pages";
    case StorageError::kDamaged:
      return "the database file is damaged";
    case StorageError::kRecordTooLong:
      return "the record is too long";
    case StorageError::kBadRecord:
      return "the record is malformed";
    case StorageError::kBadKeyType:
      return "a key column has a type that cannot be part of a key";
    case StorageError::kReadOnly:
      return "the database file is open read-only";
    case StorageError::kNoSuchTree:
      return "no such tree";
    case StorageError::kTreeExists:
      return "a tree of that name exists";
    case StorageError::kNoSuchBlob:
      return "no such BLOB";
    case StorageError::kIdentifiersExhausted:
      return "the database has used all record identifiers";
    case StorageError::kNoCurrentRecord:
      return "the cursor has no current record";
    case StorageError::kUnusable:
      return "an earlier failure left the database needing recovery; reopen it";
    case StorageError::kDuplicateKey:
      return "a record with that identifier is already in the tree";
  }
  // Reached only by a value that matches no case above, for example an out-of-range number
  // converted to StorageError.
  return "unknown error";
}

}  // namespace quil::db
