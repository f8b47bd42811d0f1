// FolderItem's picture members (OpenAsPicture, SaveAsPicture) as compiled
// code calls them. Only BMP files are read: other formats would need an
// image importer this platform does not have, and give nil.
#include <string>

#include "folder_item.h"
#include "picture_files.h"
#include "runtime/core/entry_points.h"

namespace quil {
namespace {
PictureFileFormats gFormats;
}  // namespace

void setPictureFileFormats(const PictureFileFormats& formats) { gFormats = formats; }

bool isBmpPath(const std::string& path) {
  if (path.size() < 4) return false;
  const char* tail = path.c_str() + path.size() - 4;
  return tail[0] == '.' && (tail[1] | 0x20) == 'b' && (tail[2] | 0x20) == 'm' &&
         (tail[3] | 0x20) == 'p';
}

}  // namespace quil

using namespace quil;

extern "C" {

Object* __cdecl FolderItemOpenImage(Object* item) {
  if (!item || !gFormats.readBmp) return nullptr;
  const std::string path = folderItemPath(item);
  return isBmpPath(path) ? gFormats.readBmp(path) : nullptr;
}

// A name without ".bmp" gets it, and the item takes the new path, so that
// it names the file that was written.
void __cdecl FolderItemSaveAsPicture(Object* item, Object* picture) {
  if (!item || !picture || !gFormats.writeBmp) return;
  std::string path = folderItemPath(item);
  if (!isBmpPath(path)) {
    path += ".bmp";
    setFolderItemPath(item, path);
  }
  gFormats.writeBmp(picture, path);
}

}  // extern "C"
