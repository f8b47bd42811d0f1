/*
 * Finds items of a resource store inside a file. The file is opened on the first lookup, and the
 * handle is kept for later lookups. The big-endian count and offsets of the table are read with
 * readBE32At, which refuses any read past the recorded file size. One process-wide store lives in
 * applicationStore and is replaced each time setApplicationResourceStore is called.
 */
#include "resource_store.h"

#include <memory>

#include "runtime/base/byte_order.h"
#include "tools/sdk/image_format.h"

namespace quil {

ResourceStore::~ResourceStore() {
  if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
}

bool ResourceStore::readBE32At(uint64_t pos, uint32_t* value) {
  if (pos + 4 > fileSize_) return false;
  LARGE_INTEGER li;
  li.QuadPart = LONGLONG(pos);
  uint8_t b[4];
  DWORD got = 0;
  if (!SetFilePointerEx(file_, li, nullptr, FILE_BEGIN) || !ReadFile(file_, b, 4, &got, nullptr) ||
      got != 4)
    return false;
  *value = readBE32(b);
  return true;
}

bool ResourceStore::lookup(int32_t item, HANDLE* file, uint32_t* position) {
  if (item <= 0 || offset_ == kNoResourceStore) return false;
  if (file_ == INVALID_HANDLE_VALUE) {
    file_ = CreateFileA(path_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file_ == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file_, &size)) return false;
    fileSize_ = uint64_t(size.QuadPart);
  }
  uint32_t count = 0, itemOffset = 0;
  // Items count from 1, so an item equal to count is the last one accepted. Item 0 or a negative
  // item was refused above.
  if (!readBE32At(uint64_t(offset_) + kStoreItemCount, &count) || count < uint32_t(item))
    return false;
  if (!readBE32At(uint64_t(offset_) + storeItemOffsetAt(uint32_t(item)), &itemOffset)) return false;
  // 64-bit sums: a damaged table must not wrap around to a plausible position.
  const uint64_t at = uint64_t(offset_) + storeTableSize(count) + itemOffset;
  // The position handed back is 32-bit, so an item lying beyond 0xFFFFFFFF is refused, as is one
  // past the end of the file.
  if (at > fileSize_ || at > 0xFFFFFFFFull) return false;
  *file = file_;
  *position = uint32_t(at);
  return true;
}

namespace {
std::unique_ptr<ResourceStore>& applicationStore() {
  static std::unique_ptr<ResourceStore> store;
  return store;
}
}  // namespace

void setApplicationResourceStore(const std::string& path, uint32_t offset) {
  // Resetting destroys any previous store, and its destructor closes that store's file.
  applicationStore().reset(new ResourceStore(path, offset));
}

bool lookupApplicationResource(int32_t item, HANDLE* file, uint32_t* position) {
  auto& store = applicationStore();
  return store && store->lookup(item, file, position);
}

}  // namespace quil
