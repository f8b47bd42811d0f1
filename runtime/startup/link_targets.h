// Where linking finds routines on Windows: run-time names in the entry-point
// table, external libraries through the platform loader. Libraries loaded
// once stay loaded for the life of the process.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "linker.h"

namespace quil {

class Win32LinkTargets : public LinkTargets {
 public:
  uint32_t runtimeRoutine(const std::string& name) override;
  bool libraryRoutine(const std::string& library, const std::string& routine, uint32_t* address,
                      std::string* failure) override;

 private:
  struct Library {
    std::string name;
    HMODULE module;
  };
  std::vector<Library> libraries_;
};

}  // namespace quil
