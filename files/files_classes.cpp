/*
 * Gives FolderItem and the three stream classes their members at start-up. Each member is a table
 * row pairing a name with the address of the code that serves it. Property rows also carry a type
 * name, a setter (null for read-only properties) and a parameter, which is a field offset for the
 * generic field accessors. installFilesClasses runs once: it registers the built-in classes,
 * installs the stream finalizers, then walks each class's tables into its class record.
 */
#include <cstddef>

#include "files.h"
#include "runtime/core/class_registry.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/object_model.h"
#include "stream_objects.h"

namespace quil {

namespace {

// Reads the single byte at offset bytes from the object's start, so the field must be one byte
// wide.
int32_t __cdecl byteFieldGetter(Object* o, int32_t offset) {
  return reinterpret_cast<uint8_t*>(o)[offset];
}
void __cdecl byteFieldSetter(Object* o, int32_t offset, int32_t value) {
  // Any nonzero value is stored as 1, so the field only ever holds 0 or 1 (a value of -1 stores
  // 1).
  reinterpret_cast<uint8_t*>(o)[offset] = value != 0;
}

// Members whose file formats belong to subsystems not built yet (sounds,
// movies, styled text): they exist and fail cleanly, with nil or nothing.
Object* __cdecl noObject(Object*) { return nullptr; }
void __cdecl doNothing(Object*) {}
// Lets MacType and MacCreator be assigned without effect, while their getters answer nil.
void __cdecl ignoreValue(Object*, int32_t, int32_t) {}

struct PropertyRow {
  const char* name;
  const char* type;
  CodeAddress getter;
  CodeAddress setter;
  uint32_t parameter;
};

struct MethodRow {
  const char* name;
  CodeAddress code;
};

// Turns an entry point's address into the CodeAddress the rows hold.
#define F(name) reinterpret_cast<CodeAddress>(&name)

// FolderItem's members find their file through the item's path, so every parameter is 0.
const PropertyRow kFolderItemProperties[] = {
    {"AbsolutePath", "String", F(fileAbsolutePathGetter), nullptr, 0},
    {"Count", "Integer", F(fileCountGetter), nullptr, 0},
    {"Name", "String", F(fileNameGetter), F(fileNameSetter), 0},
    {"Length", "Integer", F(fileSizeGetter), nullptr, 0},
    {"ResourceForkLength", "Integer", F(fileRFSizeGetter), nullptr, 0},
    {"Locked", "Boolean", F(fileLockedGetter), F(fileLockedSetter), 0},
    {"Exists", "Boolean", F(fileExistsGetter), nullptr, 0},
    {"Alias", "Boolean", F(fileAliasGetter), nullptr, 0},
    {"Visible", "Boolean", F(fileVisibleGetter), F(fileVisibleSetter), 0},
    {"Directory", "Boolean", F(fileDirectoryGetter), nullptr, 0},
    {"Type", "String", F(fileTypeGetter), nullptr, 0},
    {"Parent", "FolderItem", F(folderParentGetter), nullptr, 0},
    {"CreationDate", "Date", F(folderGetCreation), nullptr, 0},
    {"ModificationDate", "Date", F(folderGetModified), nullptr, 0},
    {"MacType", "String", F(fileMacTypeGetter), F(ignoreValue), 0},
    {"MacCreator", "String", F(fileMacCreatorGetter), F(ignoreValue), 0},
};

const MethodRow kFolderItemMethods[] = {
    {"Item", F(FolderItemItem)},
    {"TrueItem", F(FolderItemTrueItem)},
    {"Child", F(FolderChild)},
    {"TrueChild", F(FolderTrueChild)},
    {"OpenAsTextFile", F(FolderItemOpenTextFile)},
    {"AppendToTextFile", F(FolderItemAppendTextFile)},
    {"CreateTextFile", F(FolderItemCreateTextFile)},
    {"OpenAsBinaryFile", F(FolderItemOpenBinaryFile)},
    {"CreateBinaryFile", F(FolderItemCreateBinaryFile)},
    {"OpenAsPicture", F(FolderItemOpenImage)},
    {"OpenAsSound", F(noObject)},
    {"OpenAsMovie", F(noObject)},
    {"Delete", F(FolderItemDelete)},
    {"CreateAsFolder", F(FolderItemCreateAsFolder)},
    {"Launch", F(FolderItemLaunch)},
    {"CopyFileTo", F(FolderItemCopyFileTo)},
    {"MoveFileTo", F(FolderItemMoveFileTo)},
    {"SaveAsPicture", F(FolderItemSaveAsPicture)},
    {"OpenStyledEditField", F(doNothing)},
    {"SaveStyledEditField", F(doNothing)},
};

const MethodRow kTextInputMethods[] = {
    {"EOF", F(TextInputStreamEOF)},
    {"ReadLine", F(TextInputStreamReadLine)},
    {"ReadAll", F(TextInputStreamReadAll)},
    {"Close", F(TextInputStreamClose)},
};

// Delimiter uses the generic string accessors on the field at that offset in the text output
// stream object.
const PropertyRow kTextOutputProperties[] = {
    {"Delimiter", "String", F(stringGetter), F(stringSetter),
     uint32_t(offsetof(TextOutputStreamObject, delimiter))},
};

const MethodRow kTextOutputMethods[] = {
    {"WriteLine", F(TextOutputStreamWriteLine)},
    {"Write", F(TextOutputStreamWrite)},
    {"Close", F(TextOutputStreamClose)},
};

// LittleEndian is a plain byte field, while Length and Position go through the stream's own entry
// points.
const PropertyRow kBinaryProperties[] = {
    {"LittleEndian", "Boolean", F(byteFieldGetter), F(byteFieldSetter),
     uint32_t(offsetof(BinaryStreamObject, littleEndian))},
    {"Length", "Integer", F(BinaryStreamGetLength), F(BinaryStreamSetLength), 0},
    {"Position", "Integer", F(BinaryStreamGetPosition), F(BinaryStreamSetPosition), 0},
};

const MethodRow kBinaryMethods[] = {
    {"EOF", F(BinaryStreamEOF)},
    {"ReadByte", F(BinaryStreamReadByte)},
    {"ReadShort", F(BinaryStreamReadShort)},
    {"ReadLong", F(BinaryStreamReadLong)},
    {"ReadPString", F(BinaryStreamReadPString)},
    {"ReadSingle", F(BinaryStreamReadFloat)},
    {"ReadDouble", F(BinaryStreamReadDouble)},
    {"Read", F(BinaryStreamRead)},
    {"WriteByte", F(BinaryStreamWriteByte)},
    {"WriteShort", F(BinaryStreamWriteShort)},
    {"WriteLong", F(BinaryStreamWriteLong)},
    {"WritePString", F(BinaryStreamWritePString)},
    {"WriteSingle", F(BinaryStreamWriteFloat)},
    {"WriteDouble", F(BinaryStreamWriteDouble)},
    {"Write", F(BinaryStreamWrite)},
    {"Close", F(BinaryStreamClose)},
};

// Properties are added before methods, each in table order. The class must already be registered,
// since findBuiltInClass's result is used as is.
template <size_t P, size_t M>
void install(const char* className, const PropertyRow (&properties)[P],
             const MethodRow (&methods)[M]) {
  ClassRecord* c = findBuiltInClass(className);
  for (const PropertyRow& r : properties)
    addBuiltInProperty(c, r.name, r.type, 0, r.getter, r.setter, r.parameter);
  for (const MethodRow& m : methods) addBuiltInMethod(c, m.name, m.code);
}

// TextInputStream has no properties, so only its methods are installed.
template <size_t M>
void install(const char* className, const MethodRow (&methods)[M]) {
  ClassRecord* c = findBuiltInClass(className);
  for (const MethodRow& m : methods) addBuiltInMethod(c, m.name, m.code);
}

}  // namespace

void installFilesClasses() {
  static bool done = false;
  if (done) return;
  // The flag is set before any work, so a call made while installing also returns at once.
  done = true;
  // Registering the classes comes first so the lookups in install can find them.
  registerBuiltInClasses();
  installStreamFinalizers();
  install("FolderItem", kFolderItemProperties, kFolderItemMethods);
  install("TextInputStream", kTextInputMethods);
  install("TextOutputStream", kTextOutputProperties, kTextOutputMethods);
  install("BinaryStream", kBinaryProperties, kBinaryMethods);
}

}  // namespace quil
