// Encoder for the link records (code2) and the call-site chains they point
// at (their layout is in tools/sdk/image_format.h). Part of the portable
// image-writer API shared with the run-time tests.
#ifndef QUIL_PACKER_LINK_RECORDS_H
#define QUIL_PACKER_LINK_RECORDS_H

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/base/byte_order.h"
#include "tools/sdk/image_format.h"

namespace quil {

// A symbol link: 01, head, name length, name. Fails for an empty name or one
// longer than kMaxLinkNameLength bytes.
bool appendSymbolLink(Bytes& records, const std::string& name, std::uint32_t head,
                      std::string& error);

// A data address: 02, code offset.
void appendDataAddress(Bytes& records, std::uint32_t codeOffset);

// Threads `sites` (offsets of 4-byte displacement fields in `code`) into one
// chain in the order given and sets `head` to the first site (0 when there
// are none). Fails for site 0, a site that runs past the code, or a site
// listed twice.
bool threadCallChain(Bytes& code, const std::vector<std::uint32_t>& sites, std::uint32_t& head,
                     std::string& error);

}  // namespace quil

#endif
