// The texts shown when an application cannot be loaded. The first two are
// the linker's long-standing texts and are kept word for word.
#pragma once
#include <string>

namespace quil {

inline std::string missingLibraryText(const std::string& library) {
  return "The application could not be loaded because a necessary shared library " + library +
         " could not be found.";
}

inline std::string missingLibraryRoutineText(const std::string& routine,
                                             const std::string& library) {
  return "The application could not be loaded because the routine " + routine +
         " could not be found in the shared library " + library + ".";
}

inline std::string missingRuntimeRoutineText(const std::string& routine) {
  return "The application could not be loaded because the routine " + routine +
         " could not be found in the run-time.";
}

inline std::string damagedImageText(const std::string& detail) {
  return "The application could not be loaded because its image is damaged: " + detail + ".";
}

inline std::string unreadableImageText(const std::string& detail) {
  return "The application could not be loaded because " + detail + ".";
}

}  // namespace quil
