// Serial benchmark on a pseudo-terminal pair (bench/serial_bench.sh maps
// its two ends as COM12 and COM14). Times, side by side in one run, with
// the contenders taking turns and the median of several repetitions printed:
//
//   throughput   N MB from COM12 to COM14 in 16 KiB pieces (a piece fits the
//                terminals' buffers, so a single thread can write it and
//                then read it): Serial objects (serialWrite, then serialTick
//                and serialReadAll until the piece is in) against raw
//                WriteFile and ReadFile on the same ports; goal: at least
//                0.8x the raw rate.
//
//   serial_bench [--ops N] [--reps R]   (N MB per repetition)
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "comm/comm_classes.h"
#include "comm/serial_object.h"
#include "runtime/core/block_allocator.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/object_model.h"

namespace quil::bench {
namespace {

constexpr size_t kPiece = 16 * 1024;
constexpr int16_t kWriterPort = 11;  // COM12
constexpr int16_t kReaderPort = 13;  // COM14
constexpr int16_t kFastestBaud = 13;

Object* newSerialOn(int16_t port) {
  Object* s = newObjectNamed("Serial");
  asSerial(s)->port = port;
  asSerial(s)->baud = kFastestBaud;
  return s;
}

double ours(Object* writer, Object* reader, String* piece, size_t pieces) {
  const double start = seconds();
  for (size_t i = 0; i < pieces; ++i) {
    if (!serialWrite(writer, piece)) return -1;
    size_t got = 0;
    while (got < kPiece) {
      serialTick(reader);
      String* in = serialReadAll(reader);
      got += size_t(stringLength(in));
      unlockString(in);
    }
  }
  return seconds() - start;
}

double raw(HANDLE writer, HANDLE reader, const std::string& piece, size_t pieces) {
  static char buffer[1024];
  const double start = seconds();
  for (size_t i = 0; i < pieces; ++i) {
    DWORD written = 0;
    if (!WriteFile(writer, piece.data(), DWORD(piece.size()), &written, nullptr)) return -1;
    size_t got = 0;
    while (got < kPiece) {
      DWORD n = 0;
      ReadFile(reader, buffer, sizeof buffer, &n, nullptr);
      got += n;
    }
  }
  return seconds() - start;
}

HANDLE openRaw(const char* name) {
  HANDLE h = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return h;
  COMMTIMEOUTS t = {};
  t.ReadIntervalTimeout = MAXDWORD;  // reads return at once, as the Serial class's do
  SetCommTimeouts(h, &t);
  return h;
}

}  // namespace
}  // namespace quil::bench

int main(int argc, char** argv) {
  using namespace quil;
  using namespace quil::bench;
  uint32_t megabytes = 16;
  int reps = 5;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--ops") megabytes = uint32_t(std::atoi(argv[i + 1]));
    if (a == "--reps") reps = std::atoi(argv[i + 1]);
  }
  if (megabytes < 1 || reps < 1) {
    std::fprintf(stderr, "usage: serial_bench [--ops MEGABYTES] [--reps R]\n");
    return 1;
  }
  initBlockAllocator();
  installCommClasses();
  const size_t pieces = size_t(megabytes) * 1048576 / kPiece;
  std::string piece(kPiece, 'x');
  String* ourPiece = newString(piece.data(), int32_t(piece.size()));

  std::vector<double> oursTimes, rawTimes;
  for (int r = 0; r < reps; ++r) {
    Object* writer = newSerialOn(kWriterPort);
    Object* reader = newSerialOn(kReaderPort);
    if (!serialOpen(writer) || !serialOpen(reader)) {
      std::fprintf(stderr, "serial_bench: COM12 and COM14 must exist (bench/serial_bench.sh)\n");
      return 1;
    }
    oursTimes.push_back(ours(writer, reader, ourPiece, pieces));
    unlockObject(writer);
    unlockObject(reader);
    HANDLE w = openRaw("\\\\.\\COM12");
    HANDLE rd = openRaw("\\\\.\\COM14");
    rawTimes.push_back(raw(w, rd, piece, pieces));
    CloseHandle(w);
    CloseHandle(rd);
  }
  unlockString(ourPiece);
  const double oursRate = megabytes / median(oursTimes), rawRate = megabytes / median(rawTimes);
  std::printf("serial_bench: pty pair as COM12 -> COM14, %u MB, median of %d repetitions\n",
              megabytes, reps);
  std::printf("  throughput   %8.2f MB/s  raw %8.2f MB/s  %5.2fx  (goal >= 0.8x: %s)\n", oursRate,
              rawRate, oursRate / rawRate, oursRate / rawRate >= 0.8 ? "met" : "MISSED");
  return 0;
}
