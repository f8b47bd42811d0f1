// The user locale's decimal and thousands separators, as the conversions of
// numbers to and from text use them (runCStr, runCDbl, StringFormat).
#pragma once
#include "number_text.h"

namespace quil {

// Read from the system once per process, on first use; the views stay
// valid for the life of the process. When the system cannot tell, "." and
// "," stand in.
const NumberSeparators& userNumberSeparators();

}  // namespace quil
