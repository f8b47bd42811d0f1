// Entry points of the Clipboard class. Each checks its object (nil raises
// NilObjectException) and converts arguments; no clipboard failure raises.
#include "clipboard_object.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/object_model.h"

using namespace quil;

namespace {

// The second test of o means nothing is done with a nil object, even if the raise returns here.
ClipboardObject* clipboard(Object* o) {
  if (!o) raiseNewException("NilObjectException");
  return o ? asClipboard(o) : nullptr;
}

void setText(Object* o, String* text) {
  if (ClipboardObject* c = clipboard(o))
    writeClipboardBytes(c, CF_TEXT, stringBytes(text), stringLength(text));
}

}  // namespace

extern "C" {

// The getter's first access opens the clipboard, and this object then holds it until
// clipboardClose or its finalizer.
String* __cdecl clipboardTextGetter(Object* o) {
  ClipboardObject* c = clipboard(o);
  return c ? readClipboardBytes(c, CF_TEXT) : nullptr;
}

// The int32_t argument is ignored, so this setter behaves exactly like clipboardSetText.
void __cdecl clipboardTextSetter(Object* o, int32_t, String* text) { setText(o, text); }

void __cdecl clipboardSetText(Object* o, String* text) { setText(o, text); }

Object* __cdecl clipboardPictureGetter(Object* o) {
  ClipboardObject* c = clipboard(o);
  return c ? readClipboardPicture(c) : nullptr;
}

void __cdecl clipboardPictureSetter(Object* o, int32_t, Object* picture) {
  if (ClipboardObject* c = clipboard(o)) writeClipboardPicture(c, picture);
}

void __cdecl clipboardClose(Object* o) {
  if (ClipboardObject* c = clipboard(o)) closeClipboard(c);
}

// Asking opens the clipboard too, so even a query leaves this object holding it.
int32_t __cdecl clipboardTextAvailable(Object* o) {
  ClipboardObject* c = clipboard(o);
  return c && clipboardHas(c, CF_TEXT) ? 1 : 0;
}

int32_t __cdecl clipboardPictureAvailable(Object* o) {
  ClipboardObject* c = clipboard(o);
  return c && clipboardHas(c, CF_DIB) ? 1 : 0;
}

// An empty type name gives format 0, which clipboardHas, readClipboardBytes and
// writeClipboardBytes treat as no data.
int32_t __cdecl clipboardMacDataAvailable(Object* o, String* macType) {
  ClipboardObject* c = clipboard(o);
  return c && clipboardHas(c, privateFormat(macType)) ? 1 : 0;
}

String* __cdecl clipboardMacData(Object* o, String* macType) {
  ClipboardObject* c = clipboard(o);
  return c ? readClipboardBytes(c, privateFormat(macType)) : nullptr;
}

void __cdecl clipboardAddMacData(Object* o, String* data, String* macType) {
  if (ClipboardObject* c = clipboard(o))
    writeClipboardBytes(c, privateFormat(macType), stringBytes(data), stringLength(data));
}

}  // extern "C"
