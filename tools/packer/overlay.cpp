/*
 * Builds the overlay from the four image blobs and joins it to a copy of the run-time executable,
 * patching the one unpatched PICKLE marker with the file offsets of the overlay and the optional
 * resource store. buildExecutable derives both offsets from the run-time's size, patches the copy,
 * and only then appends overlay and store, so the patched offsets point exactly where those bytes
 * land.
 */
#include "overlay.h"

#include <algorithm>
#include <string_view>

#include "runtime/base/hex_text.h"

namespace quil {

Bytes buildOverlay(const ImageBlobs& image) {
  Bytes out;
  // Blobs go in ImageBlob order, each behind its 4-byte little-endian length: a 3-byte code1 gives
  // 03 00 00 00 and then its three bytes.
  for (std::uint32_t i = 0; i < kBlobCount; ++i) {
    const Bytes& blob = blobOf(image, ImageBlob(i));
    appendLE32(out, static_cast<std::uint32_t>(blob.size()));
    appendBytes(out, blob);
  }
  return out;
}

Bytes unpatchedPickle() {
  // The tag followed by kNoResourceStore; patchPickle overwrites fields inside these bytes.
  Bytes marker(kPickleTag, kPickleTag + kPickleTagLength);
  appendLE32(marker, kNoResourceStore);
  return marker;
}

std::vector<std::size_t> findPickleMarkers(const Bytes& exe) {
  const Bytes marker = unpatchedPickle();
  std::vector<std::size_t> found;
  auto from = exe.begin();
  for (;;) {
    auto hit = std::search(from, exe.end(), marker.begin(), marker.end());
    if (hit == exe.end()) break;
    found.push_back(static_cast<std::size_t>(hit - exe.begin()));
    // Advancing by one byte also counts overlapping occurrences.
    from = hit + 1;
  }
  return found;
}

bool patchPickle(Bytes& exe, std::uint32_t overlayOffset, std::uint32_t storeOffset,
                 std::string& error) {
  const std::vector<std::size_t> found = findPickleMarkers(exe);
  // Zero hits and several hits both fail, since either way there is no single place to patch.
  if (found.size() != 1) {
    const Bytes bytes = unpatchedPickle();
    const std::string marker =
        hexBytes(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    error = found.empty()
                ? "the run-time executable has no unpatched PICKLE resource (" + marker + ")"
                : "the PICKLE marker (" + marker + ") occurs " + std::to_string(found.size()) +
                      " times in the run-time executable; it must occur exactly once";
    return false;
  }
  writeLE32(&exe[found.front() + kPickleOverlayOffset], overlayOffset);
  writeLE32(&exe[found.front() + kPickleStoreOffset], storeOffset);
  return true;
}

bool buildExecutable(const Bytes& runtimeExe, const ImageBlobs& image, const Bytes* store,
                     Bytes& exe, std::string& error) {
  const Bytes overlay = buildOverlay(image);
  const std::uint64_t overlayOffset = runtimeExe.size();
  // Summed in 64 bits so the total cannot wrap before the check.
  const std::uint64_t storeOffset = overlayOffset + overlay.size();
  const std::uint64_t end = storeOffset + (store ? store->size() : 0);
  // kNoResourceStore must stay distinguishable from a real offset.
  if (end >= UINT32_MAX) {
    error = "the executable would exceed the 4 GiB that 32-bit file offsets reach";
    return false;
  }
  // If patching fails, exe is left as this unpatched copy, since patchPickle writes nothing when
  // it fails.
  exe = runtimeExe;
  if (!patchPickle(exe, static_cast<std::uint32_t>(overlayOffset),
                   store ? static_cast<std::uint32_t>(storeOffset) : kNoResourceStore, error)) {
    return false;
  }
  appendBytes(exe, overlay);
  // The store follows the overlay directly, matching storeOffset.
  if (store) appendBytes(exe, *store);
  return true;
}

}  // namespace quil
