// Writer for the two ways an application image travels: appended to a copy of
// quilrun.exe as an overlay (found through the patched PICKLE resource), or as
// loose .dat files beside the run-time (tools/sdk/image_format.h has both
// layouts). Part of the portable image-writer API shared with the run-time
// tests.
#ifndef QUIL_PACKER_OVERLAY_H
#define QUIL_PACKER_OVERLAY_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/base/byte_order.h"
#include "tools/sdk/image_format.h"

namespace quil {

// The four blobs of an application image.
struct ImageBlobs {
  Bytes code1;  // code image
  Bytes code2;  // link records
  Bytes data1;  // data image
  Bytes data2;  // data relocation list
};

// One blob by its place in the overlay order.
inline Bytes& blobOf(ImageBlobs& image, ImageBlob blob) {
  switch (blob) {
    case kCode1Blob:
      return image.code1;
    case kCode2Blob:
      return image.code2;
    case kData1Blob:
      return image.data1;
    default:
      return image.data2;
  }
}
inline const Bytes& blobOf(const ImageBlobs& image, ImageBlob blob) {
  return blobOf(const_cast<ImageBlobs&>(image), blob);
}

// The overlay: each blob's length and bytes, in the blobs' order.
Bytes buildOverlay(const ImageBlobs& image);

// The eight bytes of the unpatched PICKLE resource, which patchPickle replaces.
Bytes unpatchedPickle();

// File offsets of every occurrence of the unpatched PICKLE resource.
std::vector<std::size_t> findPickleMarkers(const Bytes& exe);

// Replaces the unpatched resource, which must occur exactly once, with the
// overlay's file offset and the resource store's file offset
// (kNoResourceStore for none).
bool patchPickle(Bytes& exe, std::uint32_t overlayOffset, std::uint32_t storeOffset,
                 std::string& error);

// A copy of the run-time with the overlay appended, then the resource store
// when `store` is given, and the PICKLE resource patched to find them.
bool buildExecutable(const Bytes& runtimeExe, const ImageBlobs& image, const Bytes* store,
                     Bytes& exe, std::string& error);

}  // namespace quil

#endif
