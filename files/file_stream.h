// The internal file stream under every stream object (and, later, the
// database's files): one open file handle with a 64-bit position, buffered
// so that many small reads and writes cost few system calls.
//
// Sharing: a file opened for reading lets others read and write it; a file
// opened for writing lets others only read it. So a file can be open for
// reading any number of times and for writing once, and a second writer is
// refused (the open fails with ERROR_SHARING_VIOLATION, kept in lastError).
//
// Failed writes never leave a file that looks complete: when writing fails
// (a full disk), a run that was extending the file is cut off again, the
// stream refuses every later write, and a file the stream created itself is
// deleted when it is closed.
#pragma once
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "byte_source.h"

namespace quil {

class FileStream : public ByteSource {
 public:
  enum class Access { kRead, kReadWrite };

  // An existing file; null on failure (lastError tells why).
  static FileStream* open(const std::string& path, Access access, DWORD* error);
  // A new, empty file for reading and writing, replacing an existing one.
  static FileStream* create(const std::string& path, DWORD* error);
  // A file that must not exist yet.
  static FileStream* createNew(const std::string& path, DWORD* error);
  // A new file with a unique "kqt" name in the temporary-files folder,
  // deleted when the stream is closed.
  static FileStream* createTemporary(DWORD* error);

  ~FileStream() override;  // closes
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;

  // Up to count bytes at the position; `got` says how many. False when the
  // system refused the read (not at the end of the file).
  bool read(void* buffer, uint32_t count, uint32_t* got);
  // All count bytes, or false (and the stream refuses later writes).
  bool write(const void* buffer, uint32_t count);
  // Writes what is buffered and asks the system to put the file's data on
  // the disk (FlushFileBuffers).
  bool flush();
  // Flushes when anything was written, then closes; later calls do nothing.
  bool close();

  bool isOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
  bool atEnd();
  int64_t position() const;
  bool setPosition(int64_t offset);
  int64_t length();  // -1 when the system cannot tell
  bool setLength(int64_t length);
  bool writeFailed() const { return writeFailed_; }
  const std::string& path() const { return path_; }
  DWORD lastError() const { return lastError_; }

  // The state a text reader keeps with its stream: the last line ended with
  // a CR, so an LF read next still belongs to that line's end.
  bool lineFeedPending = false;

  // ByteSource
  size_t read(uint8_t* into, size_t count) override;
  uint64_t remaining() override;

 private:
  FileStream(HANDLE handle, std::string path, bool created, bool temporary);
  static FileStream* openHandle(const std::string& path, DWORD access, DWORD share,
                                DWORD disposition, bool created, bool temporary, DWORD* error);

  bool flushWrites();
  void dropReadAhead();
  bool seekSystem(int64_t offset);
  bool writeThrough(const uint8_t* bytes, uint32_t count);

  static constexpr uint32_t kBufferSize = 64 * 1024;

  HANDLE handle_;
  std::string path_;
  bool created_;        // the stream made the file (deleted after a failed write)
  bool deleteOnClose_;  // a temporary file
  bool wroteAnything_ = false;
  bool writeFailed_ = false;
  DWORD lastError_ = 0;
  int64_t systemPosition_ = 0;  // where the handle's file pointer is
  int64_t knownSize_ = 0;       // the file's size as this stream last saw it
  std::unique_ptr<uint8_t[]> buffer_;
  uint32_t pending_ = 0;   // bytes to write, at systemPosition_
  uint32_t readFill_ = 0;  // bytes read ahead; they end at systemPosition_
  uint32_t readNext_ = 0;  // the next of them to hand out
};

}  // namespace quil
