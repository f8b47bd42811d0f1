/*
 * Reads and writes whole files as byte buffers and turns a resource list into the bytes of each
 * file it names, reporting each failure as a PackError that carries the path. readResourceList
 * reads the list itself through readWholeFile and then reads every item the same way, so one
 * unreadable item aborts the whole list.
 */
#include "file_io.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "pack_error.h"

namespace quil {

Bytes readWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw PackError("cannot read " + path + ": " + std::strerror(errno));
  Bytes contents((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // bad() catches a read error part way through; reaching the end of the file only sets eof and
  // fail, which are expected here.
  if (in.bad()) throw PackError("cannot read " + path);
  return contents;
}

void writeWholeFile(const std::string& path, const Bytes& contents) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw PackError("cannot write " + path + ": " + std::strerror(errno));
  out.write(reinterpret_cast<const char*>(contents.data()),
            static_cast<std::streamsize>(contents.size()));
  // Closing before the check flushes the buffer, so a failed final write also shows in the stream
  // state.
  out.close();
  if (!out) throw PackError("cannot write " + path);
}

std::vector<Bytes> readResourceList(const std::string& listPath) {
  const Bytes listBytes = readWholeFile(listPath);
  std::istringstream list(std::string(listBytes.begin(), listBytes.end()));
  std::vector<std::string> lines;
  for (std::string line; std::getline(list, line);) {
    // Lists saved with CRLF endings give the same paths as LF ones.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();

  const std::filesystem::path folder = std::filesystem::path(listPath).parent_path();
  std::vector<Bytes> items;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    if (lines[k].empty()) {
      throw PackError(listPath + ": line " + std::to_string(k + 1) +
                      " is empty; every line names item " + std::to_string(k + 1));
    }
    std::filesystem::path item(lines[k]);
    // With list "res/list.txt", the line "a.bin" reads "res/a.bin"; absolute paths are used as
    // given.
    if (item.is_relative()) item = folder / item;
    items.push_back(readWholeFile(item.string()));
  }
  return items;
}

}  // namespace quil
