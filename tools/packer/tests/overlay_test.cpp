/*
 * Checks how a packed image is joined to the run-time executable. buildOverlay writes the four
 * blobs in order as length-prefixed byte runs; patchPickle overwrites the eight-byte marker with
 * the overlay offset and the resource-store offset; buildExecutable does both and appends the
 * optional store after the overlay. The marker must occur exactly once in the run-time, and a
 * refused patch leaves the bytes as they were.
 */
#include "tools/packer/overlay.h"

#include <gtest/gtest.h>

#include "tools/sdk/image_format.h"

namespace quil {
namespace {

const Bytes kMarker = unpatchedPickle();

ImageBlobs sampleImage() { return {{0x55, 0x89, 0xE5}, {}, {1, 2, 3, 4, 5}, {0x00, 0x40}}; }

// A stand-in for quilrun.exe: some bytes, the marker, more bytes.
Bytes fakeRuntime(int markers) {
  // Four header bytes, then 20 filler bytes before each marker, so a single marker starts at
  // offset 24.
  Bytes exe{'M', 'Z', 0x90, 0x00};
  for (int i = 0; i < markers; ++i) {
    exe.insert(exe.end(), 20, 0xAA);
    exe.insert(exe.end(), kMarker.begin(), kMarker.end());
  }
  exe.insert(exe.end(), 11, 0xBB);
  return exe;
}

TEST(Overlay, LengthPrefixedBlobsInOrder) {
  // Each length is a little-endian 32-bit count; the empty code2 gives a zero length with no bytes
  // behind it.
  EXPECT_EQ(buildOverlay(sampleImage()), (Bytes{3, 0, 0, 0, 0x55, 0x89, 0xE5,        // code1
                                                0, 0, 0, 0,                          // code2
                                                5, 0, 0, 0, 1,    2,    3,    4, 5,  // data1
                                                2, 0, 0, 0, 0x00, 0x40}));           // data2
}

TEST(Pickle, PatchedWhenFoundOnce) {
  EXPECT_EQ(kMarker, (Bytes{'P', 'I', 'C', 'K', 0xFF, 0xFF, 0xFF, 0xFF}))
      << "as quilrun.rc writes it";
  Bytes exe = fakeRuntime(1);
  const Bytes original = exe;
  std::string error;
  // The patch writes 0x000ABE00 little-endian over the "PICK" bytes; with kNoResourceStore the
  // second word reads FF FF FF FF afterwards.
  ASSERT_TRUE(patchPickle(exe, 0x000ABE00, kNoResourceStore, error)) << error;
  Bytes expected = original;
  const Bytes patched{0x00, 0xBE, 0x0A, 0x00, 0xFF, 0xFF, 0xFF, 0xFF};
  std::copy(patched.begin(), patched.end(), expected.begin() + 24);
  EXPECT_EQ(exe, expected);
}

TEST(Pickle, RefusedUnlessFoundExactlyOnce) {
  struct Case {
    int markers;
    const char* reason;
  };
  for (const Case& c : {Case{0, "no unpatched PICKLE"}, Case{2, "occurs 2 times"}}) {
    Bytes exe = fakeRuntime(c.markers);
    const Bytes original = exe;
    std::string error;
    EXPECT_FALSE(patchPickle(exe, 1, 2, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(exe, original);
  }
}

TEST(Pickle, AlreadyPatchedExecutableIsRefused) {
  Bytes exe = fakeRuntime(1);
  std::string error;
  ASSERT_TRUE(patchPickle(exe, 100, kNoResourceStore, error));
  // The first patch replaced the marker, so the second finds none.
  EXPECT_FALSE(patchPickle(exe, 200, kNoResourceStore, error));
}

TEST(Executable, OverlayAppendedAndFoundThroughPickle) {
  const Bytes runtime = fakeRuntime(1);
  const ImageBlobs image = sampleImage();
  // Runs once without and once with a resource store.
  for (const bool withStore : {false, true}) {
    const Bytes store{0, 0, 0, 1, 0, 0, 0, 0, 'r'};
    Bytes exe;
    std::string error;
    ASSERT_TRUE(buildExecutable(runtime, image, withStore ? &store : nullptr, exe, error)) << error;

    const std::size_t pickle = 24;
    const std::uint32_t overlayAt = readLE32(&exe[pickle + kPickleOverlayOffset]);
    const std::uint32_t storeAt = readLE32(&exe[pickle + kPickleStoreOffset]);
    EXPECT_EQ(overlayAt, runtime.size());
    // Reading as the loader does: four times a length and a blob.
    std::size_t at = overlayAt;
    std::vector<Bytes> blobs;
    for (std::uint32_t i = 0; i < kBlobCount; ++i) {
      const std::uint32_t length = readLE32(&exe[at]);
      at += kOverlayLengthSize;
      blobs.emplace_back(exe.begin() + at, exe.begin() + at + length);
      at += length;
    }
    EXPECT_EQ(blobs, (std::vector<Bytes>{image.code1, image.code2, image.data1, image.data2}));
    if (withStore) {
      // The store begins right after the last blob and runs to the end of the file.
      EXPECT_EQ(storeAt, at);
      EXPECT_EQ(Bytes(exe.begin() + at, exe.end()), store);
    } else {
      EXPECT_EQ(storeAt, kNoResourceStore);
      EXPECT_EQ(at, exe.size());
    }
    // Everything but the 8 resource bytes is the run-time unchanged.
    Bytes head(exe.begin(), exe.begin() + runtime.size());
    // Putting the marker back undoes the patch, so the head must equal the run-time byte for byte.
    std::copy(kMarker.begin(), kMarker.end(), head.begin() + pickle);
    EXPECT_EQ(head, runtime);
  }
}

TEST(Executable, RefusedWhenRuntimeHasTwoMarkers) {
  Bytes exe;
  std::string error;
  EXPECT_FALSE(buildExecutable(fakeRuntime(2), sampleImage(), nullptr, exe, error));
  EXPECT_NE(error.find("exactly once"), std::string::npos) << error;
}

}  // namespace
}  // namespace quil
