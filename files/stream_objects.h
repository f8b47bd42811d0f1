// The fields of the language's stream objects and folder items, after the
// common object header, and the helpers that make them. A stream object owns
// its file stream alone and destroys it on Close or when it goes.
#pragma once
#include <cstdint>
#include <string>

#include "file_stream.h"
#include "runtime/core/class_record.h"

namespace quil {

constexpr int32_t kTextBufferSize = 1024;

struct TextInputStreamObject {
  Object header;
  FileStream* stream;  // null after Close
  uint8_t buffer[kTextBufferSize];
  int32_t position;  // the next byte of the buffer to read
  int32_t filled;    // bytes in the buffer
};
static_assert(sizeof(TextInputStreamObject) == 1060, "TextInputStream instances are 1060 bytes");

struct TextOutputStreamObject {
  Object header;
  FileStream* stream;
  StringRecord* delimiter;  // null: CR LF
};
static_assert(sizeof(TextOutputStreamObject) == 32, "TextOutputStream instances are 32 bytes");

struct BinaryStreamObject {
  Object header;
  FileStream* stream;
  uint8_t littleEndian;
};
static_assert(sizeof(BinaryStreamObject) <= 32, "BinaryStream instances are 32 bytes");

struct FolderItemObject {
  Object header;
  uint8_t pathSet;  // 0: the item stands for the application's folder
  StringRecord* path;
};
static_assert(sizeof(FolderItemObject) == 32, "FolderItem instances are 32 bytes");

// New stream objects (one reference) taking ownership of an open stream.
Object* newTextInputStream(FileStream* stream);
Object* newTextOutputStream(FileStream* stream);
Object* newBinaryStream(FileStream* stream);

// Installs the finalizers that close the streams and release paths.
void installStreamFinalizers();

}  // namespace quil
