/*
 * Reads the four blobs of an application image, either from an overlay stored at an offset in one
 * file or from separate files, and puts each blob where allocateBlob says it goes. FileHandle owns
 * one opened file for a single pass of reads. readOverlay walks the length words and blobs in
 * order and checks every length against the file size before it reads. readDevelopmentFiles loads
 * each blob file whole through readWholeFile. Both fill the same LoadedImage, whose destructor
 * frees the code and data blocks unless keepForever has cleared them.
 */
#include "image_reader.h"

#include <windows.h>

#include <cstring>

#include "load_failure.h"
#include "runtime/base/byte_order.h"
#include "tools/sdk/image_format.h"

namespace quil {

namespace {

// Owns a file handle for the length of one read.
class FileHandle {
 public:
  explicit FileHandle(const std::string& path)
      : h_(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~FileHandle() {
    if (ok()) CloseHandle(h_);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;

  bool ok() const { return h_ != INVALID_HANDLE_VALUE; }

  bool size(uint64_t* out) const {
    LARGE_INTEGER li;
    if (!GetFileSizeEx(h_, &li)) return false;
    *out = uint64_t(li.QuadPart);
    return true;
  }

  bool seek(uint64_t pos) const {
    LARGE_INTEGER li;
    li.QuadPart = LONGLONG(pos);
    return SetFilePointerEx(h_, li, nullptr, FILE_BEGIN) != 0;
  }

  // ReadFile may return fewer bytes than asked, so this loops until length reaches zero. A read of
  // zero bytes means end of file, and it fails the call instead of looping forever.
  bool read(void* buffer, uint32_t length) const {
    auto* p = static_cast<uint8_t*>(buffer);
    while (length > 0) {
      DWORD got = 0;
      if (!ReadFile(h_, p, length, &got, nullptr) || got == 0) return false;
      p += got;
      length -= got;
    }
    return true;
  }

 private:
  HANDLE h_;
};

// Allocates the destination of a blob and returns where to read it to.
uint8_t* allocateBlob(LoadedImage* blobs, ImageBlob blob, uint32_t length) {
  switch (blob) {
    // At least one byte is asked for, so a zero length still gets a block. codeLength still
    // records the true length, 0 included.
    case kCode1Blob:
      // Linking patches the code in place, and then it runs.
      blobs->code = static_cast<uint8_t*>(VirtualAlloc(
          nullptr, length ? length : 1, MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READWRITE));
      blobs->codeLength = length;
      return blobs->code;
    case kCode2Blob:
      blobs->links.resize(length);
      return blobs->links.data();
    case kData1Blob:
      blobs->data = static_cast<uint8_t*>(HeapAlloc(GetProcessHeap(), 0, length ? length : 1));
      blobs->dataLength = length;
      return blobs->data;
    default:
      blobs->relocations.resize(length);
      return blobs->relocations.data();
  }
}

}  // namespace

// Frees only what is still owned. After keepForever both pointers are null, and the memory
// outlives this object.
LoadedImage::~LoadedImage() {
  if (code) VirtualFree(code, 0, MEM_RELEASE);
  if (data) HeapFree(GetProcessHeap(), 0, data);
}

bool readOverlay(const std::string& path, uint32_t overlayOffset, LoadedImage* blobs,
                 std::string* failure) {
  FileHandle file(path);
  uint64_t size = 0;
  if (!file.ok() || !file.size(&size)) {
    *failure = unreadableImageText("the program file " + path + " could not be read");
    return false;
  }
  uint64_t pos = overlayOffset;
  for (uint32_t i = 0; i < kBlobCount; ++i) {
    uint8_t word[kOverlayLengthSize];
    if (pos + kOverlayLengthSize > size) {
      *failure = damagedImageText(std::string("the length of ") + kBlobNames[i] +
                                  " lies past the end of the file");
      return false;
    }
    if (!file.seek(pos) || !file.read(word, kOverlayLengthSize)) {
      *failure = unreadableImageText("the program file " + path + " could not be read");
      return false;
    }
    const uint32_t length = readLE32(word);
    pos += kOverlayLengthSize;
    // The check above guarantees pos is at most size here, so size - pos cannot underflow, and
    // this form avoids overflow in pos + length. With size 100 and pos 90, a length of 20 is
    // refused because only 10 bytes remain.
    if (length > size - pos) {
      *failure = damagedImageText(std::string("the length of ") + kBlobNames[i] +
                                  " runs past the end of the file");
      return false;
    }
    uint8_t* dest = allocateBlob(blobs, ImageBlob(i), length);
    // For a zero length dest may be null (data() of an empty vector), and that is not an error.
    // Only a null for a nonzero length means the allocation failed.
    if (!dest && length) {
      *failure = unreadableImageText("there is not enough memory to load it");
      return false;
    }
    if (length && !file.read(dest, length)) {
      *failure = unreadableImageText("the program file " + path + " could not be read");
      return false;
    }
    pos += length;
  }
  return true;
}

bool readDevelopmentFiles(const std::string& folder, LoadedImage* blobs, std::string* failure) {
  // The order of reading does not matter: nothing is applied before all four
  // are in memory.
  for (ImageBlob i : {kCode1Blob, kData1Blob, kCode2Blob, kData2Blob}) {
    const std::string name = kBlobFiles[i];
    std::vector<uint8_t> bytes;
    if (!readWholeFile(folder.empty() ? name : folder + "\\" + name, &bytes)) {
      *failure = unreadableImageText("the file " + name + " could not be read");
      return false;
    }
    uint8_t* dest = allocateBlob(blobs, i, uint32_t(bytes.size()));
    if (!dest && !bytes.empty()) {
      *failure = unreadableImageText("there is not enough memory to load it");
      return false;
    }
    if (!bytes.empty()) memcpy(dest, bytes.data(), bytes.size());
  }
  return true;
}

bool readWholeFile(const std::string& path, std::vector<uint8_t>* bytes) {
  FileHandle file(path);
  uint64_t size = 0;
  // Sizes above 0x7FFFFFFF are refused, which keeps the later uint32_t cast and the single read
  // call in range.
  if (!file.ok() || !file.size(&size) || size > 0x7FFFFFFF) return false;
  bytes->resize(size_t(size));
  return size == 0 || file.read(bytes->data(), uint32_t(size));
}

}  // namespace quil
