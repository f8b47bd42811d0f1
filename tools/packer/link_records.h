// Encoder for the link records (code2) and the call-site chains they point
// at. Part of the portable image-writer API shared with the run-time tests.
//
// A call into the run-time, a library routine or a plug-in member is a
// `call rel32` whose displacement field (the "site") is left unfilled in
// code1. All sites calling one name form a chain: each site holds, as a
// little-endian u32, the code offset of the next site, 0 ending the chain.
// A symbol-link record names the target and gives the offset of the first
// site; a data-address record names a code word that holds a data offset.
#ifndef QUIL_PACKER_LINK_RECORDS_H
#define QUIL_PACKER_LINK_RECORDS_H

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/base/byte_order.h"

namespace quil {

constexpr std::uint8_t kLinkSymbol = 0x01;
constexpr std::uint8_t kLinkDataAddress = 0x02;
constexpr std::size_t kMaxLinkNameLength = 255;

// 01, head (u32 LE), length (u8), name. Fails for an empty name or one
// longer than 255 bytes.
bool appendSymbolLink(Bytes& records, const std::string& name, std::uint32_t head, std::string& error);

// 02, code offset (u32 LE).
void appendDataAddress(Bytes& records, std::uint32_t codeOffset);

// Threads `sites` (offsets of 4-byte displacement fields in `code`) into one
// chain in the order given and sets `head` to the first site (0 when there
// are none). Fails for site 0, a site that runs past the code, or a site
// listed twice.
bool threadCallChain(Bytes& code, const std::vector<std::uint32_t>& sites, std::uint32_t& head,
                     std::string& error);

}  // namespace quil

#endif
