// The error codes of the table layer, with the texts their messages are
// built from. Every operation of a table database clears the code first;
// the message keeps its last text and counts only while the code is set.
#pragma once
#include <cstdint>

namespace quil::db {

constexpr int32_t kErrorTableExists = 2000;
constexpr int32_t kErrorCreateFailed = 2001;
constexpr int32_t kErrorUnsupportedType = 2002;
constexpr int32_t kErrorBadRequest =
    2003;  // unknown table or column, NOT NULL, bad date or time, bad key
constexpr int32_t kErrorBlobWrite = 2004;
constexpr int32_t kErrorDuplicateKey = 2005;
constexpr int32_t kErrorTooLong = 2006;  // a row, value or length beyond what the format holds
constexpr int32_t kErrorStorage = 2007;  // the file failed underneath: its message says how

}  // namespace quil::db
