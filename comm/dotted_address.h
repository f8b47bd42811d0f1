// IPv4 addresses as the Socket class shows them: four decimal byte values,
// most significant first, joined by ".".
#pragma once
#include <cstdint>
#include <string>

namespace quil {

std::string dottedAddress(uint32_t hostOrderAddress);

}  // namespace quil
