// Folder items that compiled code asks for by path or by role: GetFolderItem,
// the volumes, the system's special folders and temporary files.
#include <windows.h>
#include <shlobj.h>

#include <string>

#include "folder_item.h"
#include "folder_operations.h"
#include "path_text.h"
#include "runtime/core/entry_points.h"
#include "runtime/objects/strings/locale_tables.h"

using namespace quil;

namespace {

// Gives nil when the call failed or left the path empty.
Object* itemOrNil(const char* path, bool ok) { return ok && *path ? newFolderItem(path) : nullptr; }

// The zero-filled buffer stays an empty string if the call writes nothing. FALSE asks the shell
// not to create a missing folder.
Object* shellFolder(int csidl) {
  char path[MAX_PATH + 1] = {};
  return itemOrNil(path, SHGetSpecialFolderPathA(nullptr, path, csidl, FALSE) != FALSE);
}

Object* systemFolder() {
  char path[MAX_PATH + 1] = {};
  // A result above MAX_PATH is the size the buffer would have needed, so the path did not fit and
  // the item is nil.
  const UINT n = GetSystemDirectoryA(path, sizeof path);
  return itemOrNil(path, n > 0 && n <= MAX_PATH);
}

Object* windowsFolder() {
  char path[MAX_PATH + 1] = {};
  const UINT n = GetWindowsDirectoryA(path, sizeof path);
  return itemOrNil(path, n > 0 && n <= MAX_PATH);
}

// A relative path is taken inside the application folder, and empty text gives that folder itself.
// For example, "data\x.txt" becomes the application folder, a backslash, then "data\x.txt".
Object* folderItemFor(String* text) {
  const LocaleTables& t = localeTables();
  std::string path(cText(text), size_t(stringLength(text)));
  if (!isAbsolutePath(path))
    path = path.empty() ? applicationFolder() : childPath(applicationFolder(), path, t);
  // The item need not exist, but the folder it would sit in must.
  std::string parent;
  // "C:\docs\new.txt" gives an item when C:\docs is a folder, even if the file is missing. A
  // missing root has no parent and gives nil.
  if (pathIsFolder(path) || (parentPath(path, t, parent) && pathIsFolder(parent)))
    return newFolderItem(path);
  return nullptr;
}

}  // namespace

extern "C" {

Object* __cdecl RuntimeGetFolderItem(String* path) { return folderItemFor(path); }
Object* __cdecl RuntimeGetTrueFolderItem(String* path) { return folderItemFor(path); }

// Counts the letters whose bits are set in the logical-drive mask.
int32_t __cdecl getVolumeCount(void) { return int32_t(volumeLetters(GetLogicalDrives()).size()); }

// The index counts from 0 in volumeLetters order, C to Z, then A and B. With drives A, C and D,
// index 0 is "C:" and 2 is "A:". The item's path is the bare drive, with no backslash.
Object* __cdecl getVolume(int32_t index) {
  const std::vector<char> letters = volumeLetters(GetLogicalDrives());
  if (index < 0 || size_t(index) >= letters.size()) return nullptr;
  return newFolderItem(std::string(1, letters[size_t(index)]) + ':');
}

Object* __cdecl getDesktopFolder(void) { return shellFolder(CSIDL_DESKTOPDIRECTORY); }
Object* __cdecl getFontsFolder(void) { return shellFolder(CSIDL_FONTS); }
Object* __cdecl getTrashFolder(void) { return shellFolder(CSIDL_BITBUCKET); }
Object* __cdecl getStartupItemsFolder(void) { return shellFolder(CSIDL_STARTUP); }
Object* __cdecl getAppleMenuFolder(void) { return shellFolder(CSIDL_PROGRAMS); }
Object* __cdecl getControlPanelsFolder(void) { return shellFolder(CSIDL_CONTROLS); }
Object* __cdecl getSystemFolder(void) { return systemFolder(); }
Object* __cdecl getExtensionsFolder(void) { return systemFolder(); }
Object* __cdecl getPreferencesFolder(void) { return windowsFolder(); }
Object* __cdecl getApplicationSupportFolder(void) { return windowsFolder(); }
// Always nil.
Object* __cdecl getShutdownItemsFolder(void) { return nullptr; }

Object* __cdecl getTemporaryItemsFolder(void) {
  char path[MAX_PATH + 1] = {};
  const DWORD n = GetTempPathA(sizeof path, path);
  return itemOrNil(path, n > 0 && n <= MAX_PATH);
}

// The name is reserved by creating the file empty, so no other program can
// take it between now and the application's first write.
Object* __cdecl getTemporaryFolderItem(void) {
  char folder[MAX_PATH + 1] = {}, name[MAX_PATH + 1] = {};
  const DWORD n = GetTempPathA(sizeof folder, folder);
  if (n == 0 || n > MAX_PATH) return nullptr;
  // The zero-filled name stays empty when GetTempFileNameA fails, which makes itemOrNil give nil.
  return itemOrNil(name, GetTempFileNameA(folder, "kqt", 0, name) != 0);
}

}  // extern "C"
