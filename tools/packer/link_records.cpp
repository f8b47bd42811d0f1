/*
 * Encodes link records into the code2 buffer and threads call-site chains through the code image.
 * threadCallChain turns a list of sites into a chain and yields its head, which is the value
 * appendSymbolLink stores in a record. The checked functions report problems through the error
 * string and a false return rather than throwing.
 */
#include "link_records.h"

#include <set>

#include "runtime/base/hex_text.h"

namespace quil {

bool appendSymbolLink(Bytes& records, const std::string& name, std::uint32_t head,
                      std::string& error) {
  if (name.empty()) {
    error = "a link record needs a name";
    return false;
  }
  if (name.size() > kMaxLinkNameLength) {
    error = "link name " + name + " is " + std::to_string(name.size()) +
            " bytes long; the image allows at most " + std::to_string(kMaxLinkNameLength);
    return false;
  }
  records.push_back(kLinkSymbol);
  appendLE32(records, head);
  // The length is one byte; the check above holds it to kMaxLinkNameLength.
  records.push_back(static_cast<std::uint8_t>(name.size()));
  records.insert(records.end(), name.begin(), name.end());
  return true;
}

void appendDataAddress(Bytes& records, std::uint32_t codeOffset) {
  records.push_back(kLinkDataAddress);
  appendLE32(records, codeOffset);
}

bool threadCallChain(Bytes& code, const std::vector<std::uint32_t>& sites, std::uint32_t& head,
                     std::string& error) {
  std::set<std::uint32_t> seen;
  // Every site is checked before any byte of code is written, so a failure leaves code unchanged.
  for (std::uint32_t site : sites) {
    const std::string what = "call site " + hexText(site);
    // Offset 0 is the chain terminator, so it can never be a site.
    if (site == kChainEnd) {
      error = what + " is at code offset 0, which ends a chain";
      return false;
    }
    if (static_cast<std::uint64_t>(site) + 4 > code.size()) {
      error = what + " lies outside the code image";
      return false;
    }
    if (!seen.insert(site).second) {
      error = what + " is listed twice";
      return false;
    }
  }
  // Each site's field receives the offset of the next site and the last receives kChainEnd: sites
  // {0x10, 0x40} write 0x40 at 0x10 and kChainEnd at 0x40, with head 0x10.
  for (std::size_t i = 0; i < sites.size(); ++i) {
    const std::uint32_t next = i + 1 < sites.size() ? sites[i + 1] : kChainEnd;
    writeLE32(&code[sites[i]], next);
  }
  // An empty list changes no bytes and gives head kChainEnd.
  head = sites.empty() ? kChainEnd : sites.front();
  return true;
}

}  // namespace quil
