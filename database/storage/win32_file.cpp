/*
 * Gives the storage engine its files through Win32 handles: open() maps an OpenMode to access
 * rights and a creation disposition, and wraps the handle in a Win32File, which owns it and closes
 * it on destruction. Reads and writes name an explicit offset through an OVERLAPPED structure
 * rather than the shared file pointer, and they loop until every byte has moved.
 */
#include "win32_file.h"

#include <windows.h>

namespace quil::db {
namespace {

class Win32File : public StorageFile {
 public:
  explicit Win32File(HANDLE handle) : handle_(handle) {}
  ~Win32File() override { CloseHandle(handle_); }

  // Loops because ReadFile may transfer fewer bytes than asked. A call that moves zero bytes, as
  // at end of file, fails the whole read instead of spinning.
  bool readAt(uint32_t offset, void* data, uint32_t size) override {
    auto* out = static_cast<char*>(data);
    while (size > 0) {
      OVERLAPPED at = {};
      at.Offset = offset;
      DWORD got = 0;
      if (!ReadFile(handle_, out, size, &got, &at) || got == 0) return false;
      out += got;
      offset += got;
      size -= got;
    }
    return true;
  }

  bool writeAt(uint32_t offset, const void* data, uint32_t size) override {
    auto* in = static_cast<const char*>(data);
    while (size > 0) {
      OVERLAPPED at = {};
      at.Offset = offset;
      DWORD put = 0;
      if (!WriteFile(handle_, in, size, &put, &at) || put == 0) return false;
      in += put;
      offset += put;
      size -= put;
    }
    return true;
  }

  bool length(uint64_t* out) override {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(handle_, &size)) return false;
    *out = uint64_t(size.QuadPart);
    return true;
  }

  // Moves the file pointer to `length`, then SetEndOfFile cuts or extends the file to that point.
  bool setLength(uint32_t length) override {
    LARGE_INTEGER to;
    to.QuadPart = length;
    return SetFilePointerEx(handle_, to, nullptr, FILE_BEGIN) && SetEndOfFile(handle_);
  }

  bool flush() override { return FlushFileBuffers(handle_) != 0; }

 private:
  HANDLE handle_;
};

}  // namespace

std::unique_ptr<StorageFile> Win32FileSystem::open(const std::string& path, OpenMode mode) {
  DWORD access = GENERIC_READ | GENERIC_WRITE;
  DWORD disposition = OPEN_EXISTING;
  // kCreate creates the file or truncates an existing one. Every other mode opens only an existing
  // file, and kReadOnly drops write access.
  if (mode == OpenMode::kCreate) disposition = CREATE_ALWAYS;
  if (mode == OpenMode::kReadOnly) access = GENERIC_READ;
  HANDLE handle = CreateFileA(path.c_str(), access, FILE_SHARE_READ, nullptr, disposition,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  return std::make_unique<Win32File>(handle);
}

bool Win32FileSystem::exists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool Win32FileSystem::remove(const std::string& path) { return DeleteFileA(path.c_str()) != 0; }

bool Win32FileSystem::rename(const std::string& from, const std::string& to) {
  return MoveFileExA(from.c_str(), to.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

}  // namespace quil::db
