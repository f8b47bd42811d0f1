// The application's file types as folder items and file dialogs use them:
// the type a path belongs to, and the filter and default extension of a
// dialog offering some of the types.
#pragma once
#include <string>
#include <vector>

namespace quil {

struct FileTypeEntry {
  std::string name;
  std::string code;        // four characters, "????" for any file
  std::string extensions;  // separated by ";", e.g. ".txt;.text"
};

// The name of the first type with the highest score: 2 when one of its
// extensions ends the path (letter case aside), else 1. Empty when there are
// no types.
std::string fileTypeOfPath(const std::vector<FileTypeEntry>& types, const std::string& path);

struct DialogFilter {
  // Pairs of a type's name and its patterns ("*.txt;*.text"), each ended by
  // a NUL, the whole ended by one more NUL; empty when no type qualified.
  std::string filter;
  std::string defaultExtension;  // the first extension with a dot, without it
};

// The filter for `typeNames` (type names separated by ";", letter case
// aside). A type with no extensions offers "*.*" when it stands for any file
// ("????"); otherwise it has no pattern and is left out, since an empty
// pattern would end the filter early.
DialogFilter dialogFilter(const std::vector<FileTypeEntry>& types, const std::string& typeNames);

// The parts of a ";"-separated list, empty parts dropped.
std::vector<std::string> splitList(const std::string& list);

}  // namespace quil
