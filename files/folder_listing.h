// Listing a folder's entries for FolderItem's Count and Item: names in the
// order the system enumerates them, "." and ".." left out. One listing is
// kept: Item reuses it while it asks about the same folder (letter case
// aside) and its previous call succeeded; Count always lists afresh.
#pragma once
#include <cstdint>
#include <string>

namespace quil {

// The number of entries; 0 when the folder cannot be listed.
int32_t countFolderEntries(const std::string& folder);

// The name of entry `index` (from 1); false when there is none.
bool folderEntryName(const std::string& folder, int32_t index, std::string& name);

}  // namespace quil
