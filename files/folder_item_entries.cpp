// FolderItem's properties and methods as compiled code calls them. A call
// on nil raises NilObjectException; everything else fails by its result
// (nil, False, 0) and never raises.
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "file_stream.h"
#include "folder_item.h"
#include "folder_listing.h"
#include "folder_operations.h"
#include "path_text.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/object_model.h"
#include "runtime/objects/strings/locale_tables.h"
#include "runtime/objects/values/date_object.h"
#include "runtime/objects/values/date_system_time.h"
#include "stream_objects.h"

using namespace quil;

namespace {

// The item's path; false (after raising) for nil.
bool pathOf(Object* item, std::string& path) {
  // Callers return their failure value (nil, False or 0) after this raise.
  if (!item) {
    raiseNewException("NilObjectException");
    return false;
  }
  path = folderItemPath(item);
  return true;
}

String* stringOf(const std::string& text) {
  // Empty text becomes nil, so an empty name or path reads back as nil.
  return text.empty() ? nullptr : newString(text.data(), int32_t(text.size()));
}

std::string textOf(String* s) { return std::string(cText(s), size_t(stringLength(s))); }

int32_t attributeBit(Object* item, DWORD bit) {
  std::string path;
  WIN32_FILE_ATTRIBUTE_DATA data;
  // The result is 0 or 1: 0 for nil, for a path the system cannot read, or when the bit is clear.
  return pathOf(item, path) && pathAttributes(path, data) && (data.dwFileAttributes & bit);
}

// A file time as a new Date in local time (the zone's rules for that date).
Object* dateOf(const FILETIME& utc) {
  // Each failing conversion gives nil. The local time uses the zone's rules for the file's own
  // date, not for today.
  SYSTEMTIME universal, local;
  FILETIME localTime;
  if (!FileTimeToSystemTime(&utc, &universal) ||
      !SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local) ||
      !SystemTimeToFileTime(&local, &localTime))
    return nullptr;
  // A FILETIME counts 100-nanosecond ticks since 1601, as a Date does.
  return newDateAt(int64_t((uint64_t(localTime.dwHighDateTime) << 32) | localTime.dwLowDateTime));
}

Object* childOf(Object* folder, String* name) {
  std::string path;
  if (!pathOf(folder, path)) return nullptr;
  // The child's path is built whether or not that entry exists.
  return newFolderItem(childPath(path, textOf(name), localeTables()));
}

Object* itemOf(Object* folder, int32_t index) {
  std::string path, name;
  // The index is 1-based and is looked up in the shared folder listing.
  if (!pathOf(folder, path) || !folderEntryName(path, index, name)) return nullptr;
  return newFolderItem(childPath(path, name, localeTables()));
}

// Paths with wildcards name no file: nothing is opened or created for them.
bool openable(const std::string& path) {
  return !path.empty() && !hasWildcards(path, localeTables());
}

}  // namespace

extern "C" {

// Without aliases, the True variants give the same item as the plain ones.
Object* __cdecl FolderChild(Object* folder, String* name) { return childOf(folder, name); }
Object* __cdecl FolderTrueChild(Object* folder, String* name) { return childOf(folder, name); }
Object* __cdecl FolderItemItem(Object* folder, int32_t index) { return itemOf(folder, index); }
Object* __cdecl FolderItemTrueItem(Object* folder, int32_t index) { return itemOf(folder, index); }

int32_t __cdecl fileCountGetter(Object* folder) {
  std::string path;
  // Each read of Count lists the folder again.
  return pathOf(folder, path) ? countFolderEntries(path) : 0;
}

String* __cdecl fileNameGetter(Object* item) {
  std::string path;
  return pathOf(item, path) ? stringOf(lastPathElement(path, localeTables())) : nullptr;
}

void __cdecl fileNameSetter(Object* item, int32_t, String* name) {
  std::string path, renamed;
  // The item follows its file only when the rename succeeded, taking the renamed path.
  if (pathOf(item, path) && renameEntry(path, textOf(name), renamed))
    setFolderItemPath(item, renamed);
}

String* __cdecl fileAbsolutePathGetter(Object* item) {
  std::string path;
  // The trailing separator is trimmed, so a folder's path has no ending backslash.
  return pathOf(item, path) ? stringOf(withoutTrailingSeparator(path, localeTables())) : nullptr;
}

Object* __cdecl folderParentGetter(Object* item) {
  std::string path, parent;
  if (!pathOf(item, path) || !parentPath(path, localeTables(), parent)) return nullptr;
  return newFolderItem(parent);
}

int32_t __cdecl fileExistsGetter(Object* item) {
  std::string path;
  if (!pathOf(item, path)) return 0;
  if (isBareDrive(path)) {
    // Setting 0x20 lowercases an ASCII letter: for "D:", 'd' - 'a' is 3, so bit 3 of
    // GetLogicalDrives tells whether drive D exists.
    const int letter = (path[0] | 0x20) - 'a';
    return (GetLogicalDrives() >> letter) & 1;
  }
  return pathExists(path);
}

int32_t __cdecl fileDirectoryGetter(Object* item) {
  std::string path;
  if (!pathOf(item, path)) return 0;
  // A bare drive counts as a folder without asking the system.
  return isBareDrive(path) || pathIsFolder(path);
}

int32_t __cdecl fileLockedGetter(Object* item) {
  return attributeBit(item, FILE_ATTRIBUTE_READONLY);
}

void __cdecl fileLockedSetter(Object* item, int32_t, int32_t locked) {
  std::string path;
  // Any nonzero value sets the read-only attribute; zero clears it.
  if (pathOf(item, path)) changeAttribute(path, FILE_ATTRIBUTE_READONLY, locked != 0);
}

int32_t __cdecl fileVisibleGetter(Object* item) {
  std::string path;
  WIN32_FILE_ATTRIBUTE_DATA data;
  return pathOf(item, path) && pathAttributes(path, data) &&
         !(data.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN);
}

void __cdecl fileVisibleSetter(Object* item, int32_t, int32_t visible) {
  std::string path;
  // The attribute is inverted: Visible False sets hidden, and True clears it.
  if (pathOf(item, path)) changeAttribute(path, FILE_ATTRIBUTE_HIDDEN, visible == 0);
}

// The size of a file; a folder's and a missing file's are 0. A size past
// what the 32-bit property holds is answered with -1, never cut to 32 bits.
int32_t __cdecl fileSizeGetter(Object* item) {
  std::string path;
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!pathOf(item, path) || !pathAttributes(path, data) ||
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    return 0;
  // A 2 GiB file (low part 0x80000000) or anything with a high part gives -1.
  if (data.nFileSizeHigh || data.nFileSizeLow > 0x7FFFFFFFu) return -1;
  return int32_t(data.nFileSizeLow);
}

Object* __cdecl folderGetCreation(Object* item) {
  std::string path;
  WIN32_FILE_ATTRIBUTE_DATA data;
  return pathOf(item, path) && pathAttributes(path, data) ? dateOf(data.ftCreationTime) : nullptr;
}

Object* __cdecl folderGetModified(Object* item) {
  std::string path;
  WIN32_FILE_ATTRIBUTE_DATA data;
  return pathOf(item, path) && pathAttributes(path, data) ? dateOf(data.ftLastWriteTime) : nullptr;
}

String* __cdecl fileTypeGetter(Object* item) {
  std::string path;
  return pathOf(item, path) ? stringOf(fileTypeOfPath(applicationFileTypes(), path)) : nullptr;
}

void __cdecl FolderItemDelete(Object* item) {
  std::string path;
  if (pathOf(item, path)) deleteEntry(path);
}

void __cdecl FolderItemCreateAsFolder(Object* item) {
  std::string path;
  // CreateDirectoryA's result is not passed back, so a failed creation shows only in Exists.
  if (pathOf(item, path) && openable(path)) CreateDirectoryA(path.c_str(), nullptr);
}

void __cdecl FolderItemCopyFileTo(Object* item, Object* destination) {
  std::string path, to;
  // Both items must be non-nil. transferTarget derives the final path from the source and the
  // destination.
  if (pathOf(item, path) && pathOf(destination, to))
    copyFileReplacing(path, transferTarget(path, to));
}

void __cdecl FolderItemMoveFileTo(Object* item, Object* destination) {
  std::string path, to;
  if (pathOf(item, path) && pathOf(destination, to)) moveEntry(path, transferTarget(path, to));
}

Object* __cdecl FolderItemOpenTextFile(Object* item) {
  std::string path;
  if (!pathOf(item, path) || !openable(path)) return nullptr;
  // Reading shares the file with other readers and writers, and a missing or refused file gives
  // nil.
  FileStream* s = FileStream::open(path, FileStream::Access::kRead, nullptr);
  return s ? newTextInputStream(s) : nullptr;
}

Object* __cdecl FolderItemCreateTextFile(Object* item) {
  std::string path;
  if (!pathOf(item, path) || !openable(path)) return nullptr;
  // create replaces an existing file with an empty one.
  FileStream* s = FileStream::create(path, nullptr);
  return s ? newTextOutputStream(s) : nullptr;
}

Object* __cdecl FolderItemCreateBinaryFile(Object* item) {
  std::string path;
  if (!pathOf(item, path) || !openable(path)) return nullptr;
  FileStream* s = FileStream::create(path, nullptr);
  return s ? newBinaryStream(s) : nullptr;
}

// Appends to the file, creating it only when it does not exist: a file that
// exists but cannot be opened (locked by another program, read-only) is
// kept as it is and the result is nil.
Object* __cdecl FolderItemAppendTextFile(Object* item) {
  std::string path;
  if (!pathOf(item, path) || !openable(path)) return nullptr;
  DWORD error = 0;
  FileStream* s = FileStream::open(path, FileStream::Access::kReadWrite, &error);
  // Only a missing file is created. createNew fails rather than replace a file that appeared in
  // the meantime.
  if (!s && (error == ERROR_FILE_NOT_FOUND)) s = FileStream::createNew(path, nullptr);
  if (!s) return nullptr;
  const int64_t end = s->length();
  // On failure the stream is deleted, which closes it, so no handle outlives the nil result.
  if (end < 0 || !s->setPosition(end)) {
    delete s;
    return nullptr;
  }
  return newTextOutputStream(s);
}

Object* __cdecl FolderItemOpenBinaryFile(Object* item, int32_t writable) {
  std::string path;
  if (!pathOf(item, path) || !openable(path)) return nullptr;
  // Any nonzero writable opens for reading and writing, refused while another writer holds the
  // file.
  FileStream* s = FileStream::open(
      path, writable ? FileStream::Access::kReadWrite : FileStream::Access::kRead, nullptr);
  return s ? newBinaryStream(s) : nullptr;
}

void __cdecl FolderItemLaunch(Object* item) {
  std::string path;
  // ShellExecuteA's result is not checked, so a failed launch is silent.
  if (pathOf(item, path) && openable(path))
    ShellExecuteA(nullptr, "open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

// Aliases, resource forks and Macintosh type codes do not exist here.
int32_t __cdecl fileAliasGetter(Object*) { return 0; }
int32_t __cdecl fileRFSizeGetter(Object*) { return 0; }
String* __cdecl fileMacTypeGetter(Object*) { return nullptr; }
String* __cdecl fileMacCreatorGetter(Object*) { return nullptr; }

}  // extern "C"
