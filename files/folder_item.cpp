/*
 * Stores a folder item's path as a string in its object and, on first read of an item with no path
 * set, stores the program's folder there. It also keeps the application's file types in one
 * module-wide list that start-up replaces.
 */
#include "folder_item.h"

#include <windows.h>

#include "path_text.h"
#include "runtime/core/object_model.h"
#include "runtime/objects/strings/locale_tables.h"
#include "stream_objects.h"

namespace quil {

namespace {
std::vector<FileTypeEntry> gFileTypes;
}

std::string applicationFolder() {
  char name[MAX_PATH + 1];
  const DWORD n = GetModuleFileNameA(nullptr, name, sizeof name);
  std::string parent;
  // GetModuleFileNameA returns the buffer size when it truncates. A result above MAX_PATH
  // therefore marks a cut name, which gives an empty folder.
  if (n == 0 || n > MAX_PATH || !parentPath(std::string(name, n), localeTables(), parent))
    return std::string();
  return withoutTrailingSeparator(parent, localeTables());
}

std::string folderItemPath(Object* item) {
  FolderItemObject* f = reinterpret_cast<FolderItemObject*>(item);
  // The program's folder is worked out once per item and stored, so later reads use the stored
  // path.
  if (!f->pathSet) setFolderItemPath(item, applicationFolder());
  return std::string(cText(f->path), size_t(stringLength(f->path)));
}

void setFolderItemPath(Object* item, const std::string& path) {
  FolderItemObject* f = reinterpret_cast<FolderItemObject*>(item);
  StringRecord* old = f->path;
  // An empty path is stored as a nil string. The new string is in place before the old one is
  // released.
  f->path = path.empty() ? nullptr : newString(path.data(), int32_t(path.size()));
  f->pathSet = 1;
  unlockString(old);
}

Object* newFolderItem(const std::string& path) {
  Object* item = newObjectNamed("FolderItem");
  setFolderItemPath(item, path);
  return item;
}

void setApplicationFileTypes(std::vector<FileTypeEntry> types) { gFileTypes = std::move(types); }
const std::vector<FileTypeEntry>& applicationFileTypes() { return gFileTypes; }

}  // namespace quil
