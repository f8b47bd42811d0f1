// Declarations of every entry point, from the one list of rows. Run-time
// sources that define an entry point include this, so a definition whose
// signature differs from its row fails to compile.
#pragma once
#include <cstdint>

extern "C" {
#define QUIL_ENTRY(result, name, params) result __cdecl name params;
#include "entry_points.def"
#undef QUIL_ENTRY
}
