/*
 * Writes a big-endian item count, then each item's start offset counted from the first item's
 * first byte, then the items back to back. For example, items of 3 and 5 bytes get offsets 0 and
 * 3.
 */
#include "resource_store.h"

#include <cstdint>

#include "tools/sdk/image_format.h"

namespace quil {

bool buildResourceStore(const std::vector<Bytes>& items, Bytes& store, std::string& error) {
  std::uint64_t total = storeTableSize(items.size());
  for (const Bytes& item : items) total += item.size();
  if (total > UINT32_MAX) {
    error = "the resource store would exceed 4 GiB";
    return false;
  }
  store.clear();
  store.reserve(static_cast<std::size_t>(total));
  appendBE32(store, static_cast<std::uint32_t>(items.size()));
  std::uint32_t offset = 0;
  for (const Bytes& item : items) {
    appendBE32(store, offset);
    offset += static_cast<std::uint32_t>(item.size());
  }
  for (const Bytes& item : items) appendBytes(store, item);
  return true;
}

}  // namespace quil
