/*
 * Sets up and inspects the folders that end-to-end runs use. Paths hang off the working directory,
 * which is captured once. A run folder is wiped recursively and made again empty, and whole files
 * are read, written and copied with Win32 calls. Read failures give empty results, while failures
 * to write, copy or create a run folder throw std::runtime_error.
 */
#include "e2e_support.h"

#include <windows.h>

#include <stdexcept>

namespace quil::testing {

namespace {

// Either separator counts, and a path with none is its own name, so "a\\b/c.exe" gives "c.exe".
std::string baseName(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Children are deleted before RemoveDirectoryA because that call removes only empty folders; every
// failure is ignored, so a folder that does not exist is a no-op.
void removeTree(const std::string& folder) {
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = fd.cFileName;
      // Skipping these entries keeps the recursion from re-entering the folder itself or climbing
      // to its parent.
      if (name == "." || name == "..") continue;
      const std::string path = folder + "\\" + name;
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        removeTree(path);
      else
        DeleteFileA(path.c_str());
    } while (FindNextFileA(h, &fd));
    FindClose(h);
  }
  RemoveDirectoryA(folder.c_str());
}

}  // namespace

const std::string& e2eDir() {
  // Captured on the first call only, so a later change of working directory does not move the
  // paths the tests build.
  static const std::string dir = [] {
    char buf[MAX_PATH];
    const DWORD n = GetCurrentDirectoryA(MAX_PATH, buf);
    return std::string(buf, n);
  }();
  return dir;
}

std::string e2ePath(const std::string& name) { return e2eDir() + "\\" + name; }

std::string freshRunFolder(const std::string& name) {
  // The shared runs folder usually exists already; that failure is ignored, and only the run
  // folder's own creation is checked.
  CreateDirectoryA(e2ePath("runs").c_str(), nullptr);
  const std::string folder = e2ePath("runs\\" + name);
  // Wiping first keeps files from an earlier run, such as ran.txt or continued.txt, from
  // satisfying fileExists checks.
  removeTree(folder);
  if (!CreateDirectoryA(folder.c_str(), nullptr))
    throw std::runtime_error("cannot create " + folder);
  return folder;
}

bool fileExists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

Bytes readBytes(const std::string& path) {
  HANDLE h =
      CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return {};
  Bytes bytes(GetFileSize(h, nullptr));
  DWORD got = 0;
  // A failed read resets got to 0, so the resize below leaves an empty result, the same as for a
  // missing file.
  if (!bytes.empty() && !ReadFile(h, bytes.data(), DWORD(bytes.size()), &got, nullptr)) got = 0;
  CloseHandle(h);
  bytes.resize(got);
  return bytes;
}

std::string readText(const std::string& path) {
  const Bytes b = readBytes(path);
  return std::string(b.begin(), b.end());
}

void writeBytes(const std::string& path, const Bytes& bytes) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot write " + path);
  DWORD put = 0;
  // An empty vector skips WriteFile, so the file is still created empty and put, still 0, matches
  // the size check.
  const BOOL ok = bytes.empty() || WriteFile(h, bytes.data(), DWORD(bytes.size()), &put, nullptr);
  CloseHandle(h);
  if (!ok || put != bytes.size()) throw std::runtime_error("cannot write " + path);
}

void copyInto(const std::string& file, const std::string& folder, const std::string& as) {
  const std::string to = folder + "\\" + (as.empty() ? baseName(file) : as);
  // FALSE lets the copy overwrite a file already at the target.
  if (!CopyFileA(file.c_str(), to.c_str(), FALSE))
    throw std::runtime_error("cannot copy " + file + " to " + to);
}

}  // namespace quil::testing
