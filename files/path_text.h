// The text of Windows paths as folder items handle it: joining a name to a
// folder, the last element, the containing folder, roots, wildcards and the
// pattern that lists a folder. Paths are bytes in the ANSI code page, so
// every scan steps over double-byte characters: the second byte of one may
// be a backslash and never separates anything.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/objects/strings/locale_tables.h"

namespace quil {

// folder + name, with one backslash between them unless the folder already
// ends with one.
std::string childPath(const std::string& folder, const std::string& name,
                      const LocaleTables& tables);

// The path without its trailing separator (kept for a bare "\").
std::string withoutTrailingSeparator(const std::string& path, const LocaleTables& tables);

// The last element: what follows the last separator, a trailing one aside.
std::string lastPathElement(const std::string& path, const LocaleTables& tables);

// The containing folder; false for a root ("C:\", "C:", "\", "\\server\share"),
// for a bare name, and for the empty path. The parent of an item directly
// inside a drive's root is that root with its backslash ("C:\").
bool parentPath(const std::string& path, const LocaleTables& tables, std::string& parent);

// True for a drive's or a share's root, with or without the trailing
// backslash, and for "\".
bool isRootPath(const std::string& path, const LocaleTables& tables);

// A letter followed by ":" and nothing else.
bool isBareDrive(const std::string& path);

// A path with a drive ("C:...") or a leading separator stands on its own;
// any other is taken relative to a folder.
bool isAbsolutePath(const std::string& path);

// True when the path holds * or ?: such a path names no file of its own.
bool hasWildcards(const std::string& path, const LocaleTables& tables);

// The pattern that lists every entry of a folder: the folder without its
// trailing separator followed by "\*.*".
std::string listingPattern(const std::string& folder, const LocaleTables& tables);

// The drive letters present in `driveMask` (bit 0 = A), in the order
// volumes are counted: C to Z first, then A and B.
std::vector<char> volumeLetters(uint32_t driveMask);

}  // namespace quil
