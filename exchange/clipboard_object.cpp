#include "clipboard_object.h"

#include <cstring>

#include "clipboard_bytes.h"
#include "graphics/picture_object.h"
#include "runtime/core/class_registry.h"
#include "runtime/core/entry_points.h"

namespace quil {

namespace {

int32_t gOpenCount = 0;

void __cdecl finalizeClipboard(Object* o, ClassRecord*) { closeClipboard(asClipboard(o)); }

// Emptying takes the clipboard's earlier contents away, other programs'
// included: done once per object, before its first write of any format.
void emptyOnce(ClipboardObject* c) {
  if (c->emptied) return;
  c->emptied = 1;
  EmptyClipboard();
}

// Hands the block to the clipboard, which owns it from then on; when the
// clipboard refuses it, it is still ours and is freed.
void give(UINT format, HGLOBAL block) {
  if (block && !SetClipboardData(format, block)) GlobalFree(block);
}

}  // namespace

void installClipboardClass() {
  ClassRecord* c = findBuiltInClass("Clipboard");
  c->finalizer = reinterpret_cast<CodeAddress>(&finalizeClipboard);
}

bool openClipboard(ClipboardObject* c) {
  if (c->open) return true;
  if (!OpenClipboard(nullptr)) return false;
  c->open = 1;
  ++gOpenCount;
  return true;
}

void closeClipboard(ClipboardObject* c) {
  if (!c->open) return;
  CloseClipboard();
  c->open = 0;
  --gOpenCount;
}

int32_t openClipboardObjectCount() { return gOpenCount; }

UINT privateFormat(const StringRecord* typeName) {
  if (stringLength(typeName) == 0) return 0;
  return RegisterClipboardFormatA(reinterpret_cast<const char*>(stringBytes(typeName)));
}

StringRecord* readClipboardBytes(ClipboardObject* c, UINT format) {
  if (!format || !openClipboard(c)) return nullptr;
  HANDLE block = GetClipboardData(format);
  if (!block) return nullptr;
  const auto* bytes = static_cast<const uint8_t*>(GlobalLock(block));
  if (!bytes) return nullptr;
  // Another program's block need not hold its terminator: the block's own
  // size bounds the read.
  const size_t n = boundedTextLength(bytes, GlobalSize(block));
  StringRecord* s = n > size_t(kMaxStringLength)
                        ? nullptr
                        : newString(reinterpret_cast<const char*>(bytes), int32_t(n));
  GlobalUnlock(block);
  return s;
}

void writeClipboardBytes(ClipboardObject* c, UINT format, const uint8_t* bytes, int32_t n) {
  if (!format || n < 0 || !openClipboard(c)) return;
  emptyOnce(c);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, SIZE_T(n) + 1);
  if (!block) return;
  auto* to = static_cast<uint8_t*>(GlobalLock(block));
  if (!to) {
    GlobalFree(block);
    return;
  }
  if (n) std::memcpy(to, bytes, size_t(n));
  to[n] = 0;
  GlobalUnlock(block);
  give(format, block);
}

bool clipboardHas(ClipboardObject* c, UINT format) {
  return format && openClipboard(c) && IsClipboardFormatAvailable(format);
}

Object* readClipboardPicture(ClipboardObject* c) {
  if (!openClipboard(c)) return nullptr;
  HANDLE block = GetClipboardData(CF_DIB);
  // The picture layer checks the bitmap against the block's real size and
  // copies it (nil for one it refuses); the block stays the clipboard's.
  return block ? QUILBuildPictureFromDIB(block, 0) : nullptr;
}

void writeClipboardPicture(ClipboardObject* c, Object* picture) {
  if (!picture || !asPicture(picture)->image || !openClipboard(c)) return;
  // A picture replaces what was there like a text does: left beside it, an
  // older program's text would be pasted in place of the picture.
  emptyOnce(c);
  give(CF_DIB, asPicture(picture)->image->exportPackedDib());
}

}  // namespace quil
