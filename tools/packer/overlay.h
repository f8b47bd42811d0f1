// Writer for the two ways an application image travels: appended to a copy of
// quilrun.exe as an overlay (found through the patched PICKLE resource), or as
// loose .dat files beside the run-time. Part of the portable image-writer API
// shared with the run-time tests.
#ifndef QUIL_PACKER_OVERLAY_H
#define QUIL_PACKER_OVERLAY_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/base/byte_order.h"

namespace quil {

// The four blobs of an application image.
struct ImageBlobs {
    Bytes code1;  // code image
    Bytes code2;  // link records
    Bytes data1;  // data image
    Bytes data2;  // data relocation list
};

// Development layout: each blob as a whole file, plus the optional store.
constexpr const char* kCode1File = "code1.dat";
constexpr const char* kCode2File = "code2.dat";
constexpr const char* kData1File = "data1.dat";
constexpr const char* kData2File = "data2.dat";
constexpr const char* kResourceStoreFile = "data3.dat";

// The unpatched PICKLE resource: "PICK" then 0xFFFFFFFF. The run-time reads
// "PICK" as "no overlay, use the development layout".
constexpr std::uint8_t kPickleMarker[8] = {0x50, 0x49, 0x43, 0x4B, 0xFF, 0xFF, 0xFF, 0xFF};
constexpr std::uint32_t kNoResourceStore = 0xFFFFFFFF;

// The overlay: for code1, code2, data1, data2 in that order a u32 LE length
// followed by the blob; no header, padding or trailer.
Bytes buildOverlay(const ImageBlobs& image);

// File offsets of every occurrence of the PICKLE marker.
std::vector<std::size_t> findPickleMarkers(const Bytes& exe);

// Replaces the marker, which must occur exactly once, with the overlay's file
// offset and the resource store's file offset (kNoResourceStore for none).
bool patchPickle(Bytes& exe, std::uint32_t overlayOffset, std::uint32_t storeOffset, std::string& error);

// A copy of the run-time with the overlay appended, then the resource store
// when `store` is given, and the PICKLE resource patched to find them.
bool buildExecutable(const Bytes& runtimeExe, const ImageBlobs& image, const Bytes* store, Bytes& exe,
                     std::string& error);

}  // namespace quil

#endif
