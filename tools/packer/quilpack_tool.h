// The quilpack command as a function, so tests can run it in-process.
#ifndef QUIL_PACKER_QUILPACK_TOOL_H
#define QUIL_PACKER_QUILPACK_TOOL_H

#include <ostream>
#include <string>
#include <vector>

namespace quil {

// Runs quilpack with `args` (without the program name). Returns the exit
// status: 0 on success, 1 after printing "quilpack: error: ..." to `err`.
int runQuilpack(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace quil

#endif
