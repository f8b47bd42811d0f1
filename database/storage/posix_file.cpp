/*
 * Implements StorageFile and StorageFileSystem with POSIX descriptors. PosixFileSystem::open turns
 * the open mode into flags and wraps the descriptor in a PosixFile that records whether the file
 * was created. PosixFile reads and writes at offsets, looping over short transfers and EINTR. Its
 * flush runs fdatasync, and for a created file it also syncs the containing folder once.
 */
#include "posix_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace quil::db {
namespace {

// Returns "." when the path has no slash and "/" for a file at the root. For example, "/data/x.db"
// gives "/data" and "/x.db" gives "/".
std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool syncFolder(const std::string& path) {
  const int fd = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

class PosixFile : public StorageFile {
 public:
  PosixFile(int fd, std::string path, bool created)
      : fd_(fd), path_(std::move(path)), folderPending_(created) {}
  ~PosixFile() override { ::close(fd_); }

  bool readAt(uint32_t offset, void* data, uint32_t size) override {
    auto* out = static_cast<char*>(data);
    while (size > 0) {
      // pread can transfer fewer bytes than asked, so the loop advances and asks again. A return
      // of 0 means the file ended before size bytes were read, and the read fails.
      const ssize_t n = ::pread(fd_, out, size, off_t(offset));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      out += n;
      offset += uint32_t(n);
      size -= uint32_t(n);
    }
    return true;
  }

  bool writeAt(uint32_t offset, const void* data, uint32_t size) override {
    auto* in = static_cast<const char*>(data);
    while (size > 0) {
      const ssize_t n = ::pwrite(fd_, in, size, off_t(offset));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      in += n;
      offset += uint32_t(n);
      size -= uint32_t(n);
    }
    return true;
  }

  bool length(uint64_t* out) override {
    struct stat st;
    if (::fstat(fd_, &st) != 0) return false;
    *out = uint64_t(st.st_size);
    return true;
  }

  bool setLength(uint32_t length) override { return ::ftruncate(fd_, off_t(length)) == 0; }

  bool flush() override {
    if (::fdatasync(fd_) != 0) return false;
    // The flag is cleared only after the folder sync succeeds, so a failed folder sync is tried
    // again at the next flush.
    if (folderPending_) {
      if (!syncFolder(path_)) return false;
      folderPending_ = false;
    }
    return true;
  }

 private:
  int fd_;
  std::string path_;
  bool folderPending_;
};

}  // namespace

std::unique_ptr<StorageFile> PosixFileSystem::open(const std::string& path, OpenMode mode) {
  int flags = O_CLOEXEC;
  switch (mode) {
    case OpenMode::kCreate:
      flags |= O_RDWR | O_CREAT | O_TRUNC;
      break;
    case OpenMode::kReadWrite:
      flags |= O_RDWR;
      break;
    case OpenMode::kReadOnly:
      flags |= O_RDONLY;
      break;
  }
  const int fd = ::open(path.c_str(), flags, 0644);
  if (fd < 0) return nullptr;
  return std::make_unique<PosixFile>(fd, path, mode == OpenMode::kCreate);
}

bool PosixFileSystem::exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

bool PosixFileSystem::remove(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool PosixFileSystem::rename(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace quil::db
