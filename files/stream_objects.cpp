/*
 * Creates TextInputStream, TextOutputStream and BinaryStream objects that hold a FileStream
 * pointer, and installs finalizers for these classes and for FolderItem. Each stream finalizer
 * deletes the stream, which closes it, and nulls the field. The text output finalizer also
 * releases the delimiter string, and the folder item one releases its path string.
 * installStreamFinalizers looks each class up by name and dereferences the result, so those
 * classes must already be findable when it runs.
 */
#include "stream_objects.h"

#include "runtime/core/class_registry.h"
#include "runtime/core/object_model.h"

namespace quil {

namespace {

template <class T>
void closeStreamOf(Object* o) {
  T* s = reinterpret_cast<T*>(o);
  // After Close the field is already null, and deleting null does nothing, so finalizing a closed
  // stream does no second close.
  delete s->stream;  // closes, flushing what was written
  s->stream = nullptr;
}

void __cdecl finalizeTextInput(Object* o, ClassRecord*) { closeStreamOf<TextInputStreamObject>(o); }

void __cdecl finalizeTextOutput(Object* o, ClassRecord*) {
  closeStreamOf<TextOutputStreamObject>(o);
  TextOutputStreamObject* s = reinterpret_cast<TextOutputStreamObject*>(o);
  unlockString(s->delimiter);
  s->delimiter = nullptr;
}

void __cdecl finalizeBinary(Object* o, ClassRecord*) { closeStreamOf<BinaryStreamObject>(o); }

void __cdecl finalizeFolderItem(Object* o, ClassRecord*) {
  FolderItemObject* f = reinterpret_cast<FolderItemObject*>(o);
  unlockString(f->path);
  f->path = nullptr;
}

template <class T>
Object* newStreamObject(const char* className, FileStream* stream) {
  Object* o = newObjectNamed(className);
  reinterpret_cast<T*>(o)->stream = stream;
  return o;
}

}  // namespace

Object* newTextInputStream(FileStream* stream) {
  return newStreamObject<TextInputStreamObject>("TextInputStream", stream);
}
Object* newTextOutputStream(FileStream* stream) {
  return newStreamObject<TextOutputStreamObject>("TextOutputStream", stream);
}
Object* newBinaryStream(FileStream* stream) {
  return newStreamObject<BinaryStreamObject>("BinaryStream", stream);
}

void installStreamFinalizers() {
  // The finalizer is stored as a code address. Its signature takes the object and its class
  // record.
  findBuiltInClass("TextInputStream")->finalizer =
      reinterpret_cast<CodeAddress>(&finalizeTextInput);
  findBuiltInClass("TextOutputStream")->finalizer =
      reinterpret_cast<CodeAddress>(&finalizeTextOutput);
  findBuiltInClass("BinaryStream")->finalizer = reinterpret_cast<CodeAddress>(&finalizeBinary);
  findBuiltInClass("FolderItem")->finalizer = reinterpret_cast<CodeAddress>(&finalizeFolderItem);
}

}  // namespace quil
