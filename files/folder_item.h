// Folder items: a path, or, until one is set, the folder that holds the
// running program (worked out on first use and kept).
#pragma once
#include <string>
#include <vector>

#include "file_types.h"
#include "runtime/core/class_record.h"

namespace quil {

// The item's path (the program's folder for an item without one).
std::string folderItemPath(Object* item);
void setFolderItemPath(Object* item, const std::string& path);
// A new FolderItem (one reference) for the path.
Object* newFolderItem(const std::string& path);

// The folder that holds the running program, without a trailing backslash.
std::string applicationFolder();

// The application's file types, in registration order (start-up sets them).
void setApplicationFileTypes(std::vector<FileTypeEntry> types);
const std::vector<FileTypeEntry>& applicationFileTypes();

}  // namespace quil
