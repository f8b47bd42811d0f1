// The entry-point table: the run-time's whole public surface towards compiled
// code and plug-ins. A fixed array of rows; empty rows are skipped.
#pragma once
#include <cstddef>
#include <cstdint>

namespace quil {

struct EntryRow {
  const char* name;  // null in an empty row
  void* entry;
  uint32_t reserved1;
  uint32_t reserved2;
};

constexpr size_t kEntryTableRows = 1138;

extern const EntryRow kEntryTable[kEntryTableRows];

// Finds a row by name, ignoring letter case through the run-time's fold
// table; the first row of a name wins. Returns null when no row matches.
const EntryRow* findEntryPoint(const char* name, size_t length);

}  // namespace quil
