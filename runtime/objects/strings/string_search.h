// Search rules on string records, shared by InStr, Replace and their
// double-byte twins.
#pragma once
#include <cstdint>

#include "locale_tables.h"
#include "runtime/core/string_record.h"

namespace quil {

// InStr's rule: the byte offset of the first occurrence of find (not empty)
// in s at or after byte p, letters compared through the upper-case table; in
// double-byte mode only where a character starts. -1 when there is none.
int32_t findIgnoringCase(const LocaleTables& tables, const StringRecord* s,
                         const StringRecord* find, int32_t p);

}  // namespace quil
