/*
 * Both matchers split each entry's ";"-separated extension list with splitList and compare with
 * letter case folded. fileTypeOfPath scores every type against the path's ending. dialogFilter
 * looks up each wanted name in order and appends the NUL-separated name and pattern pairs that
 * dialogs read.
 */
#include "file_types.h"

#include "runtime/base/case_fold.h"

namespace quil {

std::vector<std::string> splitList(const std::string& list) {
  std::vector<std::string> parts;
  size_t start = 0;
  // The "<=" lets the part after the last ";" be taken. For ".a;;.b" it pushes ".a" (end 2), skips
  // the empty part at 3, pushes ".b" (end npos, so 6), and then stops at start 7.
  while (start <= list.size()) {
    size_t end = list.find(';', start);
    if (end == std::string::npos) end = list.size();
    if (end > start) parts.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

namespace {

bool endsWithFolded(const std::string& text, const std::string& suffix) {
  // The size check comes first so the pointer into text never starts before its beginning.
  return suffix.size() <= text.size() && equalFolded(text.data() + text.size() - suffix.size(),
                                                     suffix.size(), suffix.data(), suffix.size());
}

}  // namespace

std::string fileTypeOfPath(const std::vector<FileTypeEntry>& types, const std::string& path) {
  const FileTypeEntry* best = nullptr;
  int bestScore = 0;
  for (const FileTypeEntry& t : types) {
    // Each type scores at least 1, so the first type wins when no extension matches. The strict
    // ">" keeps the first of equal scores: with A(".txt") and B(".TXT"), "x.Txt" gives both 2 and
    // A is chosen.
    int score = 1;
    for (const std::string& ext : splitList(t.extensions))
      if (endsWithFolded(path, ext)) score = 2;
    if (score > bestScore) best = &t, bestScore = score;
  }
  return best ? best->name : std::string();
}

DialogFilter dialogFilter(const std::vector<FileTypeEntry>& types, const std::string& typeNames) {
  DialogFilter out;
  for (const std::string& wanted : splitList(typeNames)) {
    for (const FileTypeEntry& t : types) {
      if (!equalFolded(t.name.data(), t.name.size(), wanted.data(), wanted.size())) continue;
      std::string patterns;
      for (const std::string& ext : splitList(t.extensions)) {
        if (!patterns.empty()) patterns += ';';
        patterns += '*' + ext;
        // Only the first extension of all wanted types sets it: ".txt" gives "txt", while "." or
        // "txt" without a dot is skipped.
        if (out.defaultExtension.empty() && ext.size() > 1 && ext[0] == '.')
          out.defaultExtension = ext.substr(1);
      }
      if (patterns.empty() && t.code == "????") patterns = "*.*";
      if (patterns.empty()) break;
      out.filter += t.name;
      out.filter += '\0';
      out.filter += patterns;
      out.filter += '\0';
      // Only the first type whose name matches each wanted name is used.
      break;
    }
  }
  // The final extra NUL ends the list after the last pair's NUL.
  if (!out.filter.empty()) out.filter += '\0';
  return out;
}

}  // namespace quil
