// The Clipboard object: it opens the system clipboard on its first access
// and holds it until Close or its destruction, and empties it once, before
// its first write, so later writes through the same object add formats
// beside the earlier ones.
#pragma once
#include <windows.h>

#include <cstdint>

#include "runtime/core/class_record.h"
#include "runtime/core/string_record.h"

namespace quil {

struct ClipboardObject {
  Object header;
  uint8_t open;     // this object holds the system clipboard open
  uint8_t emptied;  // this object has emptied the clipboard; never cleared
  uint8_t reserved[6];
};
static_assert(sizeof(ClipboardObject) == 32, "Clipboard objects are 32 bytes");

inline ClipboardObject* asClipboard(Object* o) { return reinterpret_cast<ClipboardObject*>(o); }

void installClipboardClass();

// Opens the system clipboard unless this object holds it already.
bool openClipboard(ClipboardObject* c);
void closeClipboard(ClipboardObject* c);

// The registered format of a private type name; 0 for no name. The system
// matches names without regard to case, so "Mine" and "MINE" are one format.
UINT privateFormat(const StringRecord* typeName);

// Text or private data up to its first NUL and never past its block; nil
// when there is none or the clipboard cannot be opened.
StringRecord* readClipboardBytes(ClipboardObject* c, UINT format);
// Puts the bytes and a NUL on the clipboard; nothing when it cannot be
// opened.
void writeClipboardBytes(ClipboardObject* c, UINT format, const uint8_t* bytes, int32_t n);
bool clipboardHas(ClipboardObject* c, UINT format);

// A new Picture from the clipboard's bitmap; nil when there is none or it
// does not pass the checks on foreign bitmaps.
Object* readClipboardPicture(ClipboardObject* c);
void writeClipboardPicture(ClipboardObject* c, Object* picture);

// Clipboard objects holding the clipboard open, for leak checks.
int32_t openClipboardObjectCount();

}  // namespace quil
