// The resource store: pictures, cursors and movies that the application
// refers to by item number, read on demand (its layout is in
// tools/sdk/image_format.h). It lies inside the executable at a recorded
// offset, or in its own file in the development layout.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

namespace quil {

// A store at `offset` of the file at `path`; kNoResourceStore for none.
class ResourceStore {
 public:
  ResourceStore(std::string path, uint32_t offset) : path_(std::move(path)), offset_(offset) {}
  ~ResourceStore();
  ResourceStore(const ResourceStore&) = delete;
  ResourceStore& operator=(const ResourceStore&) = delete;

  // Finds item k (from 1). On success gives the open file (owned by the
  // store, kept open for later lookups) and the absolute file position of
  // the item's data.
  bool lookup(int32_t item, HANDLE* file, uint32_t* position);

 private:
  bool readBE32At(uint64_t pos, uint32_t* value);

  std::string path_;
  uint32_t offset_;
  HANDLE file_ = INVALID_HANDLE_VALUE;
  uint64_t fileSize_ = 0;
};

// The application's own store, set up by the image loader.
void setApplicationResourceStore(const std::string& path, uint32_t offset);
bool lookupApplicationResource(int32_t item, HANDLE* file, uint32_t* position);

}  // namespace quil
