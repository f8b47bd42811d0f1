#include "path_text.h"

namespace quil {

namespace {

bool isSeparator(uint8_t c) { return c == '\\' || c == '/'; }

// Offsets of every separator byte that is a character of its own.
std::vector<size_t> separators(const std::string& path, const LocaleTables& tables) {
  std::vector<size_t> at;
  const uint8_t* p = reinterpret_cast<const uint8_t*>(path.data());
  const uint8_t* end = p + path.size();
  for (const uint8_t* q = p; q < end;) {
    const int32_t size = charSize(tables, q, end);
    if (size == 1 && isSeparator(*q)) at.push_back(size_t(q - p));
    q += size;
  }
  return at;
}

bool endsWithSeparator(const std::vector<size_t>& seps, const std::string& path) {
  return !seps.empty() && seps.back() + 1 == path.size();
}

// Bytes of the root at the start of the path: "C:\" 3, "C:" 2, "\" 1,
// "\\server\share\" up to and with the separator after the share; 0 for a
// relative path.
size_t rootLength(const std::string& path, const std::vector<size_t>& seps) {
  if (path.size() >= 2 && path[1] == ':') return path.size() >= 3 && isSeparator(path[2]) ? 3 : 2;
  if (path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1])) {
    // \\server\share: the root runs to the separator after the share name.
    size_t found = 0;
    for (size_t s : seps) {
      if (s < 2) continue;
      if (++found == 2) return s + 1;
    }
    return path.size();
  }
  return !path.empty() && isSeparator(path[0]) ? 1 : 0;
}

}  // namespace

std::string childPath(const std::string& folder, const std::string& name,
                      const LocaleTables& tables) {
  if (endsWithSeparator(separators(folder, tables), folder)) return folder + name;
  return folder + '\\' + name;
}

std::string withoutTrailingSeparator(const std::string& path, const LocaleTables& tables) {
  if (path.size() > 1 && endsWithSeparator(separators(path, tables), path))
    return path.substr(0, path.size() - 1);
  return path;
}

std::string lastPathElement(const std::string& path, const LocaleTables& tables) {
  const std::string trimmed = withoutTrailingSeparator(path, tables);
  const std::vector<size_t> seps = separators(trimmed, tables);
  if (seps.empty() || isRootPath(trimmed, tables)) return trimmed;
  return trimmed.substr(seps.back() + 1);
}

bool isRootPath(const std::string& path, const LocaleTables& tables) {
  if (path.empty()) return false;
  const size_t root = rootLength(path, separators(path, tables));
  return root > 0 && root >= path.size();
}

bool parentPath(const std::string& path, const LocaleTables& tables, std::string& parent) {
  if (path.empty() || isRootPath(path, tables)) return false;
  const std::string trimmed = withoutTrailingSeparator(path, tables);
  const std::vector<size_t> seps = separators(trimmed, tables);
  const size_t root = rootLength(trimmed, seps);
  // The last separator after the root splits off the name; with none, the
  // name sits right in the root, which is then the parent.
  if (!seps.empty() && seps.back() >= root) {
    parent = trimmed.substr(0, seps.back());
    return true;
  }
  if (root == 0) return false;  // a bare name
  parent = trimmed.substr(0, root);
  return true;
}

bool isBareDrive(const std::string& path) {
  const uint8_t c = path.size() == 2 ? uint8_t(path[0]) : 0;
  return path.size() == 2 && path[1] == ':' && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
}

bool isAbsolutePath(const std::string& path) {
  if (path.size() >= 2 && path[1] == ':') return true;
  return !path.empty() && isSeparator(uint8_t(path[0]));
}

bool hasWildcards(const std::string& path, const LocaleTables& tables) {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(path.data());
  const uint8_t* end = p + path.size();
  for (const uint8_t* q = p; q < end;) {
    const int32_t size = charSize(tables, q, end);
    if (size == 1 && (*q == '*' || *q == '?')) return true;
    q += size;
  }
  return false;
}

std::string listingPattern(const std::string& folder, const LocaleTables& tables) {
  std::string base = folder;
  if (endsWithSeparator(separators(base, tables), base)) base.pop_back();
  return base + "\\*.*";
}

std::vector<char> volumeLetters(uint32_t driveMask) {
  std::vector<char> letters;
  for (int i = 2; i < 26; ++i)
    if (driveMask & (1u << i)) letters.push_back(char('A' + i));
  for (int i = 0; i < 2; ++i)
    if (driveMask & (1u << i)) letters.push_back(char('A' + i));
  return letters;
}

}  // namespace quil
