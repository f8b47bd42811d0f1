/*
 * Lists a folder's entry names, without "." and "..", into one module-wide cache. Count always
 * lists the folder afresh. Item reuses the cache when it holds the same folder (letter case aside)
 * and is still reusable, so a Count followed by Item calls reads the folder once.
 */
#include "folder_listing.h"

#include <windows.h>

#include <vector>

#include "path_text.h"
#include "runtime/base/case_fold.h"
#include "runtime/objects/strings/locale_tables.h"

namespace quil {

namespace {

struct Listing {
  std::string folder;
  std::vector<std::string> names;
  bool reusable = false;
};
Listing gListing;

void listAfresh(const std::string& folder) {
  gListing.folder = folder;
  gListing.names.clear();
  // The cache is marked reusable even when listing fails, so a folder that cannot be listed is
  // cached as empty.
  gListing.reusable = true;
  WIN32_FIND_DATAA found;
  const HANDLE h = FindFirstFileA(listingPattern(folder, localeTables()).c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return;
  do {
    const std::string name = found.cFileName;
    if (name != "." && name != "..") gListing.names.push_back(name);
  } while (FindNextFileA(h, &found));
  FindClose(h);
}

}  // namespace

int32_t countFolderEntries(const std::string& folder) {
  listAfresh(folder);
  return int32_t(gListing.names.size());
}

bool folderEntryName(const std::string& folder, int32_t index, std::string& name) {
  // Folder names are compared with letter case folded, so "C:\Data" reuses a listing of "c:\data".
  const bool same = gListing.reusable && equalFolded(gListing.folder.data(), gListing.folder.size(),
                                                     folder.data(), folder.size());
  if (!same) listAfresh(folder);
  // Indexes are 1-based: with 3 names, index 1 gives names[0], while 0 or 4 fail.
  if (index < 1 || size_t(index) > gListing.names.size()) {
    gListing.reusable = false;  // a failed Item lists afresh next time
    return false;
  }
  name = gListing.names[size_t(index) - 1];
  return true;
}

}  // namespace quil
