/*
 * Carries out folder items' file-system actions by path through the ANSI Win32 calls. Each action
 * that touches the disk first passes its paths through namesAnything, so an empty path or one
 * holding * or ? fails before the system sees it. The existence, folder, attribute-change and
 * delete checks all read attributes through pathAttributes. Rename and copy build their targets
 * with the path-text helpers, and transferTarget picks where a copy or move lands before
 * copyFileReplacing or moveEntry is called.
 */
#include "folder_operations.h"

#include "path_text.h"
#include "runtime/objects/strings/locale_tables.h"

namespace quil {

namespace {

// hasWildcards steps over double-byte characters, so a * or ? byte inside one does not count.
bool namesAnything(const std::string& path) {
  return !path.empty() && !hasWildcards(path, localeTables());
}

}  // namespace

bool pathAttributes(const std::string& path, WIN32_FILE_ATTRIBUTE_DATA& data) {
  // GetFileAttributesEx looks at exactly the path given, unlike a
  // first-file search, which takes * and ? as wildcards.
  return namesAnything(path) &&
         GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) != FALSE;
}

bool pathExists(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  return pathAttributes(path, data);
}

bool pathIsFolder(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  return pathAttributes(path, data) && (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool changeAttribute(const std::string& path, DWORD bit, bool on) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!pathAttributes(path, data)) return false;
  // FILE_ATTRIBUTE_NORMAL may only stand alone, so it is dropped before bits are combined and
  // written back only when nothing is left. For example, clearing the read-only bit from an entry
  // whose attributes are just that bit gives 0, and NORMAL is set instead.
  DWORD attributes = data.dwFileAttributes & ~DWORD(FILE_ATTRIBUTE_NORMAL);
  attributes = on ? attributes | bit : attributes & ~bit;
  return SetFileAttributesA(path.c_str(), attributes ? attributes : FILE_ATTRIBUTE_NORMAL) != FALSE;
}

bool renameEntry(const std::string& path, const std::string& newName, std::string& newPath) {
  const LocaleTables& t = localeTables();
  std::string parent;
  // The new name must be a single element: "a\b" and "a\" differ from their last element and are
  // refused. A root has no parent, so it cannot be renamed.
  if (!namesAnything(path) || !namesAnything(newName) || lastPathElement(newName, t) != newName ||
      newName == "." || newName == ".." || !parentPath(path, t, parent))
    return false;
  newPath = childPath(parent, newName, t);
  return MoveFileA(path.c_str(), newPath.c_str()) != FALSE;
}

bool deleteEntry(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!pathAttributes(path, data)) return false;
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return RemoveDirectoryA(path.c_str());
  return DeleteFileA(path.c_str()) != FALSE;
}

std::string transferTarget(const std::string& source, const std::string& destination) {
  // A destination that is missing or is a file is the target itself. For example, source
  // "C:\a\x.txt" and folder "D:\out" give "D:\out\x.txt".
  if (!pathIsFolder(destination)) return destination;
  const LocaleTables& t = localeTables();
  return childPath(destination, lastPathElement(source, t), t);
}

bool copyFileReplacing(const std::string& source, const std::string& target) {
  const LocaleTables& t = localeTables();
  std::string folder;
  if (!namesAnything(source) || !namesAnything(target) || pathIsFolder(source) ||
      !parentPath(target, t, folder))
    return false;
  char temporary[MAX_PATH + 1];
  // The temporary file is created empty in the target's own folder, so the final move is a rename
  // on the same volume.
  if (!GetTempFileNameA(folder.c_str(), "kqt", 0, temporary)) return false;
  if (CopyFileA(source.c_str(), temporary, FALSE) &&
      MoveFileExA(temporary, target.c_str(), MOVEFILE_REPLACE_EXISTING))
    return true;
  // Without this step DeleteFileA would refuse a read-only file.
  SetFileAttributesA(temporary, FILE_ATTRIBUTE_NORMAL);  // a read-only source's copy
  DeleteFileA(temporary);
  return false;
}

bool moveEntry(const std::string& source, const std::string& target) {
  if (!namesAnything(source) || !namesAnything(target)) return false;
  // Without MOVEFILE_REPLACE_EXISTING, an existing target makes the call fail.
  return MoveFileExA(source.c_str(), target.c_str(), MOVEFILE_COPY_ALLOWED) != FALSE;
}

}  // namespace quil
