// Whole-file reading and writing for the command-line tool.
#ifndef QUIL_PACKER_FILE_IO_H
#define QUIL_PACKER_FILE_IO_H

#include <string>
#include <vector>

#include "runtime/base/byte_order.h"

namespace quil {

// Both throw PackError naming the path when the file system refuses.
Bytes readWholeFile(const std::string& path);
void writeWholeFile(const std::string& path, const Bytes& contents);

// The files named in a resource list, one path per line; line k becomes item
// k. Relative paths are taken from the list's own folder. Blank lines are
// refused except at the end, since they would shift the item numbers.
std::vector<Bytes> readResourceList(const std::string& listPath);

}  // namespace quil

#endif
