/*
 * Resolves link names to 32-bit addresses for the linker on Windows. Run-time names go through the
 * entry-point table, and library routines go through LoadLibraryA and GetProcAddress. Each module
 * that loads is remembered in libraries_, so a library named again is found there and not loaded
 * again.
 */
#include "link_targets.h"

#include "entry_table.h"
#include "load_failure.h"
#include "runtime/base/case_fold.h"

namespace quil {

uint32_t Win32LinkTargets::runtimeRoutine(const std::string& name) {
  const EntryRow* row = findEntryPoint(name.data(), name.size());
  return row ? uint32_t(reinterpret_cast<uintptr_t>(row->entry)) : 0;
}

bool Win32LinkTargets::libraryRoutine(const std::string& library, const std::string& routine,
                                      uint32_t* address, std::string* failure) {
  HMODULE module = nullptr;
  for (const Library& l : libraries_) {
    if (equalFolded(l.name.data(), l.name.size(), library.data(), library.size())) {
      module = l.module;
      break;
    }
  }
  // A library that fails to load is not remembered, so a later record naming it calls LoadLibraryA
  // again.
  if (!module) {
    module = LoadLibraryA(library.c_str());
    if (!module) {
      *failure = missingLibraryText(library);
      return false;
    }
    libraries_.push_back(Library{library, module});
  }
  FARPROC proc = GetProcAddress(module, routine.c_str());
  if (!proc) {
    *failure = missingLibraryRoutineText(routine, library);
    return false;
  }
  *address = uint32_t(reinterpret_cast<uintptr_t>(proc));
  return true;
}

}  // namespace quil
