// The system's open and save dialogs, offering the application's file types
// the caller names.
#include <windows.h>
#include <commdlg.h>

#include <cstring>
#include <string>

#include "file_types.h"
#include "folder_item.h"
#include "runtime/core/entry_points.h"

using namespace quil;

namespace {

// The file buffer holds 256 bytes. A default name is cut to 255 characters, and the zeroed array
// keeps its terminator.
Object* runDialog(String* fileTypes, String* defaultName, bool save) {
  const DialogFilter filter = dialogFilter(
      applicationFileTypes(), std::string(cText(fileTypes), size_t(stringLength(fileTypes))));
  char file[256] = {};
  if (defaultName) std::strncpy(file, cText(defaultName), sizeof file - 1);
  OPENFILENAMEA ofn = {};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = GetActiveWindow();
  ofn.lpstrFilter = filter.filter.empty() ? nullptr : filter.filter.c_str();
  ofn.lpstrFile = file;
  // A chosen path longer than the buffer makes the dialog call fail, which gives nil.
  ofn.nMaxFile = sizeof file;
  ofn.lpstrDefExt = filter.defaultExtension.empty() ? nullptr : filter.defaultExtension.c_str();
  // Saving asks before overwriting an existing file. Opening accepts only a file that exists.
  ofn.Flags = save ? OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT
                   : OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
  const BOOL chosen = save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn);
  // A successful call that left no name also gives nil.
  return chosen && file[0] ? newFolderItem(file) : nullptr;  // cancelled: nil
}

}  // namespace

extern "C" {

Object* __cdecl RuntimeGetOpenFolderItem(String* fileTypes) {
  return runDialog(fileTypes, nullptr, false);
}

Object* __cdecl RuntimeGetSaveFolderItem(String* fileTypes, String* defaultName) {
  return runDialog(fileTypes, defaultName, true);
}

}  // extern "C"
