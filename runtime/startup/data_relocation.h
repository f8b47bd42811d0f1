// The data relocation list: words that say which 32-bit words of the data
// image hold offsets to be made absolute by adding the code base or the data
// base (tools/sdk/image_format.h). Portable: bases are 32-bit addresses.
#pragma once
#include <cstdint>
#include <string>

namespace quil {

// Applies the list to the data image. A skip or run that would leave the data
// image is refused: the function then returns false with the reason in *why
// and the image must not be used. An odd last byte of the list is ignored.
bool applyDataRelocations(uint8_t* data, uint32_t dataLength, const uint8_t* list,
                          uint32_t listLength, uint32_t codeBase, uint32_t dataBase,
                          std::string* why);

}  // namespace quil
