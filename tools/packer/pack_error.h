// The packer's one failure type: a refusal with a one-line message that main
// prints as "quilpack: error: <message>".
#ifndef QUIL_PACKER_PACK_ERROR_H
#define QUIL_PACKER_PACK_ERROR_H

#include <stdexcept>
#include <string>

namespace quil {

class PackError : public std::runtime_error {
 public:
  explicit PackError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace quil

#endif
