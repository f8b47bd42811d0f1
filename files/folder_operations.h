// What folder items do to the file system, by path. Paths with wildcards
// name nothing: they never exist and are never opened, copied or deleted.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

namespace quil {

// The attributes of exactly that path; false when there is no such entry.
bool pathAttributes(const std::string& path, WIN32_FILE_ATTRIBUTE_DATA& data);

bool pathExists(const std::string& path);
bool pathIsFolder(const std::string& path);

// Sets or clears attribute bits; false when the entry is missing or the
// system refuses.
bool changeAttribute(const std::string& path, DWORD bit, bool on);

// Renames within the same folder; the new name must be a plain name.
bool renameEntry(const std::string& path, const std::string& newName, std::string& newPath);

// Removes a file, or a folder (which must be empty).
bool deleteEntry(const std::string& path);

// Where a copy or move of `source` to `destination` lands: inside the
// destination, under the source's name, when the destination is a folder.
std::string transferTarget(const std::string& source, const std::string& destination);

// Copies a file, replacing the target. The copy is made under a temporary
// name beside the target and then put in its place, so a copy that fails
// half-way (a full disk) leaves the old target as it was and no partial file.
bool copyFileReplacing(const std::string& source, const std::string& target);

// Moves a file or folder (across drives by copying); an existing target is
// kept, and the move fails.
bool moveEntry(const std::string& source, const std::string& target);

}  // namespace quil
