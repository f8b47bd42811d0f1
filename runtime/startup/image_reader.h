// Reading the four blobs of an application image into memory, from the
// overlay behind the executable or from the development layout's ".dat"
// files. Lengths are checked against the files: an image that is cut short
// or unreadable is refused with the reason, never half loaded.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace quil {

struct LoadedImage {
  uint8_t* code = nullptr;  // executable memory
  uint32_t codeLength = 0;
  std::vector<uint8_t> links;
  uint8_t* data = nullptr;
  uint32_t dataLength = 0;
  std::vector<uint8_t> relocations;

  LoadedImage() = default;
  LoadedImage(const LoadedImage&) = delete;
  LoadedImage& operator=(const LoadedImage&) = delete;
  ~LoadedImage();

  // Hands code and data over for the life of the process.
  void keepForever() { code = nullptr, data = nullptr; }
};

// The overlay at file offset `overlayOffset` of the file at `path`: four
// little-endian u32 lengths, each followed by its blob.
bool readOverlay(const std::string& path, uint32_t overlayOffset, LoadedImage* blobs,
                 std::string* failure);

// "code1.dat", "data1.dat", "code2.dat", "data2.dat" in `folder` ("" for the
// current directory), each the whole blob.
bool readDevelopmentFiles(const std::string& folder, LoadedImage* blobs, std::string* failure);

// Reads a whole file. Returns false when it cannot be opened or read.
bool readWholeFile(const std::string& path, std::vector<uint8_t>* bytes);

}  // namespace quil
