// The application's class table: compiled code names classes by index into
// it. Entry i is the record of the application's class i, built from its
// class description, or the built-in class that the description names.
#pragma once
#include <cstdint>

#include "class_record.h"

namespace quil {

// Builds the class table from the description table in the data image (a
// count N, then N pointers to descriptions): records in index order, class
// references looked up by name, superclass links, interface numbering and
// interface tables. Returns false when the interface tables cannot be built
// (a failed assertion has then been reported).
bool buildClassTable(const uint32_t* descriptions);

int32_t classCount();
// The class at that index, or null outside the table.
ClassRecord* classAt(int32_t index);

// Numbers the methods of every interface and (re)builds the interface tables
// of every class whose tables are out of date. Part of buildClassTable; also
// run when plug-ins add classes.
bool buildInterfaceTables();

}  // namespace quil
