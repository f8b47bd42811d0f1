// The files subsystem as start-up sees it: installing the members of
// FolderItem and the stream classes, the application's file types, and
// folder items for documents named on the command line.
#pragma once
#include <string>
#include <vector>

#include "folder_item.h"

namespace quil {

// Installs the properties, methods and finalizers of FolderItem,
// TextInputStream, TextOutputStream and BinaryStream (once; later calls do
// nothing). The built-in classes must be registered.
void installFilesClasses();

}  // namespace quil
