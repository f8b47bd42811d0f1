/*
 * Wraps a Windows file handle with one buffer that holds either read-ahead or pending writes,
 * never both: reads flush pending writes first, and writes drop the read-ahead first. The logical
 * position is derived from the system pointer, the pending bytes and the unread read-ahead. A
 * failed write marks the stream, blocks later writes and makes close report failure. A file the
 * stream created is deleted at close after such a failure, and a temporary file is always deleted.
 */
#include "file_stream.h"

#include <algorithm>
#include <cstring>

namespace quil {

FileStream::FileStream(HANDLE handle, std::string path, bool created, bool temporary)
    : handle_(handle), path_(std::move(path)), created_(created), deleteOnClose_(temporary) {
  LARGE_INTEGER size;
  // knownSize_ starts from the size at open. writeThrough uses it to tell a write that extends the
  // file from one that overwrites inside it.
  if (GetFileSizeEx(handle_, &size)) knownSize_ = size.QuadPart;
}

FileStream::~FileStream() { close(); }

// On success *error is 0. When the call fails it holds the system error, and for a folder
// ERROR_ACCESS_DENIED.
FileStream* FileStream::openHandle(const std::string& path, DWORD access, DWORD share,
                                   DWORD disposition, bool created, bool temporary, DWORD* error) {
  const HANDLE h = CreateFileA(path.c_str(), access, share, nullptr, disposition,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    if (error) *error = GetLastError();
    return nullptr;
  }
  // A folder opens as a handle too, but it is no file to stream.
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileInformationByHandle(h, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    CloseHandle(h);
    if (error) *error = ERROR_ACCESS_DENIED;
    return nullptr;
  }
  if (error) *error = 0;
  return new FileStream(h, path, created, temporary);
}

FileStream* FileStream::open(const std::string& path, Access access, DWORD* error) {
  // A reading stream lets others keep writing, while a writing stream lets others only read.
  if (access == Access::kRead)
    return openHandle(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING, false,
                      false, error);
  return openHandle(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING, false,
                    false, error);
}

FileStream* FileStream::create(const std::string& path, DWORD* error) {
  // CREATE_ALWAYS empties an existing file, while CREATE_NEW fails when one exists. Both mark the
  // stream as the file's creator.
  return openHandle(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS, true, false,
                    error);
}

FileStream* FileStream::createNew(const std::string& path, DWORD* error) {
  return openHandle(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, CREATE_NEW, true, false,
                    error);
}

FileStream* FileStream::createTemporary(DWORD* error) {
  char folder[MAX_PATH + 1];
  char name[MAX_PATH + 1];
  const DWORD n = GetTempPathA(sizeof folder, folder);
  // GetTempPathA returns the size it needs when the buffer is too small, so n > MAX_PATH is
  // rejected.
  if (n == 0 || n > MAX_PATH || !GetTempFileNameA(folder, "kqt", 0, name)) {
    if (error) *error = GetLastError();
    return nullptr;
  }
  // GetTempFileName made the file empty; open it as ours, to be deleted.
  FileStream* s = openHandle(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS,
                             true, true, error);
  // If opening fails, the empty file GetTempFileName made is removed.
  if (!s) DeleteFileA(name);
  return s;
}

// systemPosition_ changes only when the seek succeeds.
bool FileStream::seekSystem(int64_t offset) {
  LARGE_INTEGER to, now;
  to.QuadPart = offset;
  if (!SetFilePointerEx(handle_, to, &now, FILE_BEGIN)) {
    lastError_ = GetLastError();
    return false;
  }
  systemPosition_ = now.QuadPart;
  return true;
}

// After a read the system pointer sits past the read-ahead. With 4096 bytes filled and 3 consumed,
// it moves back from 4096 to 3 before a write.
void FileStream::dropReadAhead() {
  if (readFill_ == 0) return;
  const int64_t logical = position();
  readFill_ = readNext_ = 0;
  seekSystem(logical);
}

bool FileStream::writeThrough(const uint8_t* bytes, uint32_t count) {
  const int64_t start = systemPosition_;
  DWORD done = 0;
  const BOOL ok = WriteFile(handle_, bytes, count, &done, nullptr);
  systemPosition_ += done;
  if (ok && done == count) {
    knownSize_ = std::max(knownSize_, systemPosition_);
    return true;
  }
  // A call that succeeds but writes fewer bytes counts as a full disk.
  lastError_ = ok ? ERROR_DISK_FULL : GetLastError();
  writeFailed_ = true;
  // A run that was extending the file is cut off again, so the file ends
  // with the last write that completed; an overwrite inside the file is
  // left as far as it got (cutting there would lose the bytes after it).
  if (start >= knownSize_ && seekSystem(start)) SetEndOfFile(handle_);
  return false;
}

// pending_ is cleared before the write, so a failed flush does not try the same bytes again.
// writeFailed_ then stops later writes.
bool FileStream::flushWrites() {
  if (pending_ == 0) return true;
  const uint32_t n = pending_;
  pending_ = 0;
  return writeThrough(buffer_.get(), n);
}

bool FileStream::read(void* buffer, uint32_t count, uint32_t* got) {
  *got = 0;
  if (!isOpen()) return false;
  // Flushing first lets a read see pending writes and puts the system pointer at the logical
  // position.
  if (!flushWrites()) return false;
  uint8_t* out = static_cast<uint8_t*>(buffer);
  while (count > 0) {
    if (readNext_ < readFill_) {
      const uint32_t n = std::min(count, readFill_ - readNext_);
      std::memcpy(out, buffer_.get() + readNext_, n);
      readNext_ += n;
      out += n;
      *got += n;
      count -= n;
      continue;
    }
    readFill_ = readNext_ = 0;
    DWORD done = 0;
    // A large read returns after a single ReadFile, and *got says how much arrived.
    if (count >= kBufferSize) {  // large reads go straight to the caller
      if (!ReadFile(handle_, out, count, &done, nullptr)) {
        lastError_ = GetLastError();
        // Bytes already copied before the error still count as success.
        return *got > 0;
      }
      systemPosition_ += done;
      *got += done;
      return true;
    }
    if (!buffer_) buffer_.reset(new uint8_t[kBufferSize]);
    if (!ReadFile(handle_, buffer_.get(), kBufferSize, &done, nullptr)) {
      lastError_ = GetLastError();
      return *got > 0;
    }
    systemPosition_ += done;
    // When the end is reached the loop stops, and *got is less than requested.
    if (done == 0) break;  // the end
    readFill_ = done;
  }
  return true;
}

size_t FileStream::read(uint8_t* into, size_t count) {
  size_t total = 0;
  while (count > 0) {
    // Parts of at most 1 GiB fit in uint32_t: 3 GiB is read as three parts. The first short part
    // ends the loop.
    const uint32_t part = uint32_t(std::min<size_t>(count, 0x40000000));
    uint32_t got = 0;
    read(into, part, &got);
    total += got;
    if (got < part) break;
    into += got;
    count -= got;
  }
  return total;
}

uint64_t FileStream::remaining() {
  // length() flushes pending writes, so remaining() counts them.
  const int64_t size = length();
  const int64_t at = position();
  return size > at ? uint64_t(size - at) : 0;
}

bool FileStream::write(const void* buffer, uint32_t count) {
  if (!isOpen() || writeFailed_) return false;
  if (count == 0) return true;
  dropReadAhead();
  wroteAnything_ = true;
  const uint8_t* bytes = static_cast<const uint8_t*>(buffer);
  // When the bytes would not fit beside those already pending, the buffer is flushed first. A
  // write of a buffer's size or more then goes straight to the file.
  if (pending_ + count > kBufferSize && !flushWrites()) return false;
  if (count >= kBufferSize) return writeThrough(bytes, count);
  if (!buffer_) buffer_.reset(new uint8_t[kBufferSize]);
  std::memcpy(buffer_.get() + pending_, bytes, count);
  pending_ += count;
  return true;
}

bool FileStream::flush() {
  if (!isOpen()) return false;
  if (!flushWrites()) return false;
  if (!FlushFileBuffers(handle_)) {
    lastError_ = GetLastError();
    return false;
  }
  return true;
}

bool FileStream::close() {
  if (!isOpen()) return false;
  bool ok = flushWrites();
  // Data is forced to disk only if this stream wrote or resized the file.
  if (ok && wroteAnything_ && !FlushFileBuffers(handle_)) {
    lastError_ = GetLastError();
    ok = false;
  }
  CloseHandle(handle_);
  handle_ = INVALID_HANDLE_VALUE;
  buffer_.reset();
  pending_ = readFill_ = readNext_ = 0;
  // A file this stream made and could not finish is not left to pass for
  // a complete one.
  if (deleteOnClose_ || (created_ && writeFailed_)) DeleteFileA(path_.c_str());
  // An earlier write failure makes close fail even when the handle closed cleanly.
  return ok && !writeFailed_;
}

int64_t FileStream::position() const {
  // With the system pointer at 4096, 4096 bytes filled and 100 read, the position is 100. With the
  // pointer at 10 and 5 bytes pending, it is 15.
  return systemPosition_ + pending_ - int64_t(readFill_ - readNext_);
}

bool FileStream::setPosition(int64_t offset) {
  if (!isOpen() || offset < 0) return false;
  if (!flushWrites()) return false;
  // A move inside what was read ahead keeps the buffer.
  const int64_t bufferStart = systemPosition_ - readFill_;
  // The read-ahead covers [systemPosition_ - readFill_, systemPosition_]. A move to its upper end
  // sets readNext_ to readFill_, so the next read refills the buffer.
  if (readFill_ && offset >= bufferStart && offset <= systemPosition_) {
    readNext_ = uint32_t(offset - bufferStart);
    return true;
  }
  readFill_ = readNext_ = 0;
  return seekSystem(offset);
}

int64_t FileStream::length() {
  if (!isOpen()) return -1;
  // Pending bytes are flushed first so the size includes them.
  if (pending_ && !flushWrites()) return -1;
  LARGE_INTEGER size;
  if (!GetFileSizeEx(handle_, &size)) {
    lastError_ = GetLastError();
    return -1;
  }
  knownSize_ = size.QuadPart;
  return size.QuadPart;
}

bool FileStream::atEnd() {
  if (!isOpen()) return true;
  // Unread buffered bytes prove the position is not at the end, without asking for the size. A
  // failed size query counts as the end.
  if (readNext_ < readFill_) return false;
  const int64_t size = length();
  return size < 0 || position() >= size;
}

bool FileStream::setLength(int64_t newLength) {
  if (!isOpen() || newLength < 0) return false;
  if (!flushWrites()) return false;
  // The logical position is kept and restored afterwards, so it may lie past a shortened end.
  const int64_t keep = position();
  readFill_ = readNext_ = 0;
  bool ok = seekSystem(newLength) && SetEndOfFile(handle_);
  if (!ok && lastError_ == 0) lastError_ = GetLastError();
  // Resizing counts as writing, so close flushes it to disk.
  if (ok) knownSize_ = newLength, wroteAnything_ = true;
  // Failure to restore the position makes the result false even when the length changed.
  return seekSystem(keep) && ok;
}

}  // namespace quil
