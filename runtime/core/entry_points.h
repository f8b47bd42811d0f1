// Declarations of every entry point, from the one list of rows. Run-time
// sources that define an entry point include this, so a definition whose
// signature differs from its row fails to compile.
#pragma once
#include <cstdint>

namespace quil {
struct Object;
struct StringRecord;
struct ArrayRecord;
struct BooleanArrayStorage;
}  // namespace quil

// The types the table's rows speak of.
using Object = quil::Object;
using String = quil::StringRecord;
using Code = const void*;
using Array = quil::ArrayRecord;
using BooleanArray = quil::BooleanArrayStorage;

extern "C" {
#define QUIL_ENTRY(result, name, params) result __cdecl name params;
#include "tools/sdk/entry_points.def"
#undef QUIL_ENTRY
}
