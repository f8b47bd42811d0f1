// Files benchmark: the language's streams beside the same work done with
// raw Win32 calls (CreateFile, ReadFile, WriteFile) in the same run, the
// contenders taking turns and the median of several repetitions printed.
//
//   blocks     write N MB through BinaryStream.Write in 64 KiB blocks and
//              close (which flushes to the disk), then read it back with
//              BinaryStream.Read(65536) until EOF; raw: WriteFile of the same
//              blocks, FlushFileBuffers, then ReadFile into a 64 KiB buffer
//   readline   TextInputStream.ReadLine over a file of L lines until EOF;
//              raw: a hand-written loop of 64 KiB ReadFile calls splitting
//              the lines into strings
//   writeline  TextOutputStream.WriteLine of L lines and close; raw: a
//              hand-written writer gathering the lines and CR LF into a
//              64 KiB buffer for WriteFile, then FlushFileBuffers
//
//   files_bench [--mb N] [--lines L] [--reps R]
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "files/files.h"
#include "runtime/core/block_allocator.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/object_model.h"
#include "runtime/objects/language_classes.h"

namespace quil::bench {
namespace {

constexpr uint32_t kBlock = 64 * 1024;

std::string gFolder;

std::string pathFor(const char* name) { return gFolder + "\\" + name; }

Object* folderItem(const std::string& path) {
  StringRecord* p = newString(path.c_str());
  Object* item = RuntimeGetFolderItem(p);
  unlockString(p);
  return item;
}

HANDLE rawOpen(const std::string& path, bool write) {
  return CreateFileA(path.c_str(), write ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ, nullptr,
                     write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// --- blocks ---

double streamBlocks(uint32_t blocks, StringRecord* block) {
  const double start = seconds();
  Object* item = folderItem(pathFor("blocks-stream.dat"));
  Object* out = FolderItemCreateBinaryFile(item);
  for (uint32_t i = 0; i < blocks; ++i) BinaryStreamWrite(out, block);
  BinaryStreamClose(out);
  unlockObject(out);
  Object* in = FolderItemOpenBinaryFile(item, 0);
  uint64_t total = 0;
  while (!BinaryStreamEOF(in)) {
    StringRecord* s = BinaryStreamRead(in, int32_t(kBlock));
    total += uint64_t(stringLength(s));
    unlockString(s);
  }
  BinaryStreamClose(in);
  unlockObject(in);
  unlockObject(item);
  const double t = seconds() - start;
  if (total != uint64_t(blocks) * kBlock)
    std::fprintf(stderr, "stream read %llu bytes\n", (unsigned long long)total);
  return t;
}

double rawBlocks(uint32_t blocks, const std::string& block) {
  const double start = seconds();
  const std::string path = pathFor("blocks-raw.dat");
  HANDLE out = rawOpen(path, true);
  DWORD done = 0;
  for (uint32_t i = 0; i < blocks; ++i) WriteFile(out, block.data(), kBlock, &done, nullptr);
  FlushFileBuffers(out);
  CloseHandle(out);
  HANDLE in = rawOpen(path, false);
  std::vector<char> buffer(kBlock);
  uint64_t total = 0;
  while (ReadFile(in, buffer.data(), kBlock, &done, nullptr) && done) {
    std::string copy(buffer.data(), done);  // the block as a value, as Read hands it out
    total += copy.size();
    keep(&copy[0]);
  }
  CloseHandle(in);
  const double t = seconds() - start;
  if (total != uint64_t(blocks) * kBlock)
    std::fprintf(stderr, "raw read %llu bytes\n", (unsigned long long)total);
  return t;
}

// --- lines ---

// A thousand different lines of 30 to 50 bytes, written over and over.
std::vector<std::string> makeLines() {
  std::vector<std::string> lines;
  for (uint32_t i = 0; i < 1000; ++i)
    lines.push_back("line " + std::to_string(i * 7919u % 100000u) + " of the benchmark text" +
                    std::string(i % 17, '.'));
  return lines;
}

double streamWriteLines(uint32_t n, const std::vector<StringRecord*>& lines) {
  const double start = seconds();
  Object* item = folderItem(pathFor("lines-stream.txt"));
  Object* out = FolderItemCreateTextFile(item);
  for (uint32_t i = 0; i < n; ++i) TextOutputStreamWriteLine(out, lines[i % lines.size()]);
  TextOutputStreamClose(out);
  unlockObject(out);
  unlockObject(item);
  return seconds() - start;
}

double rawWriteLines(uint32_t n, const std::vector<std::string>& lines) {
  const double start = seconds();
  HANDLE out = rawOpen(pathFor("lines-raw.txt"), true);
  std::vector<char> buffer(kBlock);
  size_t used = 0;
  DWORD done = 0;
  for (uint32_t i = 0; i < n; ++i) {
    const std::string& line = lines[i % lines.size()];
    if (used + line.size() + 2 > kBlock) {
      WriteFile(out, buffer.data(), DWORD(used), &done, nullptr);
      used = 0;
    }
    std::memcpy(&buffer[used], line.data(), line.size());
    used += line.size();
    buffer[used++] = '\r';
    buffer[used++] = '\n';
  }
  WriteFile(out, buffer.data(), DWORD(used), &done, nullptr);
  FlushFileBuffers(out);
  CloseHandle(out);
  return seconds() - start;
}

double streamReadLines(uint32_t n) {
  const double start = seconds();
  Object* item = folderItem(pathFor("lines-raw.txt"));
  Object* in = FolderItemOpenTextFile(item);
  uint32_t count = 0;
  while (!TextInputStreamEOF(in)) {
    StringRecord* line = TextInputStreamReadLine(in);
    keep(line);
    unlockString(line);
    ++count;
  }
  TextInputStreamClose(in);
  unlockObject(in);
  unlockObject(item);
  const double t = seconds() - start;
  if (count != n) std::fprintf(stderr, "stream read %u lines\n", count);
  return t;
}

double rawReadLines(uint32_t n) {
  const double start = seconds();
  HANDLE in = rawOpen(pathFor("lines-raw.txt"), false);
  std::vector<char> buffer(kBlock);
  std::string partial;
  uint32_t count = 0;
  DWORD done = 0;
  bool pendingCR = false;  // the last line ended at a CR: an LF next belongs to it
  while (ReadFile(in, buffer.data(), kBlock, &done, nullptr) && done) {
    size_t begin = 0;
    for (size_t i = 0; i < done; ++i) {
      const char c = buffer[i];
      if (pendingCR && c == '\n') {
        pendingCR = false;
        begin = i + 1;
        continue;
      }
      pendingCR = false;
      if (c != '\r' && c != '\n') continue;
      partial.append(&buffer[begin], i - begin);
      std::string line;
      line.swap(partial);
      keep(&line);
      ++count;
      pendingCR = c == '\r';
      begin = i + 1;
    }
    partial.append(&buffer[begin], done - begin);
  }
  if (!partial.empty()) ++count;
  CloseHandle(in);
  const double t = seconds() - start;
  if (count != n) std::fprintf(stderr, "raw read %u lines\n", count);
  return t;
}

void report(const char* what, const std::vector<double>& ours, const std::vector<double>& raw,
            const char* goal) {
  const double a = median(ours), b = median(raw);
  std::printf("%-10s streams %8.3f s   raw Win32 %8.3f s   ratio %5.2fx   goal: %s\n", what, a, b,
              a / b, goal);
}

}  // namespace
}  // namespace quil::bench

int main(int argc, char** argv) {
  using namespace quil;
  using namespace quil::bench;
  uint32_t mb = 200, lines = 1000000;
  int reps = 3;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--mb") mb = uint32_t(std::strtoul(argv[i + 1], nullptr, 10));
    if (a == "--lines") lines = uint32_t(std::strtoul(argv[i + 1], nullptr, 10));
    if (a == "--reps") reps = std::atoi(argv[i + 1]);
  }
  if (mb < 1 || lines < 10 || reps < 1) {
    std::fprintf(stderr, "usage: files_bench [--mb N] [--lines L] [--reps R]\n");
    return 1;
  }
  initBlockAllocator();
  registerLanguageClasses();
  installFilesClasses();
  char temp[MAX_PATH + 1];
  GetTempPathA(sizeof temp, temp);
  gFolder = std::string(temp) + "quil-files-bench";
  CreateDirectoryA(gFolder.c_str(), nullptr);

  const uint32_t blocks = mb * 16;
  std::string block(kBlock, '\0');
  for (uint32_t i = 0; i < kBlock; ++i) block[i] = char(i * 31 + 7);
  StringRecord* blockString = newString(block.data(), int32_t(kBlock));
  const std::vector<std::string> lineTexts = makeLines();
  std::vector<StringRecord*> lineStrings;
  for (const std::string& l : lineTexts) lineStrings.push_back(newString(l.c_str()));

  std::printf("files_bench: %u MB in 64 KiB blocks, %u lines, median of %d\n", mb, lines, reps);
  std::vector<double> sb, rb, sw, rw, sr, rr;
  for (int r = 0; r < reps; ++r) {
    sb.push_back(streamBlocks(blocks, blockString));
    rb.push_back(rawBlocks(blocks, block));
    rw.push_back(rawWriteLines(lines, lineTexts));
    sw.push_back(streamWriteLines(lines, lineStrings));
    sr.push_back(streamReadLines(lines));
    rr.push_back(rawReadLines(lines));
  }
  report("blocks", sb, rb, "within 1.2x of raw Win32");
  report("readline", sr, rr, "within 2x of raw Win32");
  report("writeline", sw, rw, "within 2x of raw Win32");

  for (const char* f : {"blocks-stream.dat", "blocks-raw.dat", "lines-stream.txt", "lines-raw.txt"})
    DeleteFileA(pathFor(f).c_str());
  RemoveDirectoryA(gFolder.c_str());
  for (StringRecord* s : lineStrings) unlockString(s);
  unlockString(blockString);
  return 0;
}
