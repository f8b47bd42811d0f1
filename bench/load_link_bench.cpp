// Load-and-link benchmark. Builds a synthetic application whose call sites
// name every row of the entry-point table, packs it behind a copy of quilrun
// and times starting it against an empty Windows program started the same
// way; the difference is what loading and linking cost a user at start-up.
// Next to the process figures it times, in this process, reading the overlay
// and the link step alone, with a plain loop writing the same displacements
// as the floor linking could reach.
//
//   load_link_bench [--runs K] [--sites N] [--reps R] [--timeout MS]
//                   [--dev] [--scratch FOLDER]
//
// quilrun.exe and bench_empty.exe are expected beside this program.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "process_timing.h"
#include "runtime/base/byte_order.h"
#include "runtime/startup/entry_table.h"
#include "runtime/startup/image_reader.h"
#include "runtime/startup/link_targets.h"
#include "runtime/startup/linker.h"
#include "synthetic_image.h"
#include "tools/sdk/image_format.h"

namespace quil::bench {
namespace {

struct Options {
  int runs = 20;            // process starts per program
  uint32_t sites = 100000;  // call sites in the image
  int reps = 50;            // repetitions of each in-process measurement
  DWORD timeoutMs = 20000;  // per process start
  bool devLayout = false;   // also time the development layout
  std::string scratch;      // default: scratch\ beside this program
};

// One name per row of the entry-point table, in table order.
const std::vector<std::string>& tableNames() {
  static const std::vector<std::string> names = {
#define QUIL_ENTRY(result, name, params) #name,
#include "tools/sdk/entry_points.def"
#undef QUIL_ENTRY
  };
  return names;
}

bool parseOptions(int argc, char** argv, Options* o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "--runs" && hasValue)
      o->runs = std::atoi(argv[++i]);
    else if (a == "--sites" && hasValue)
      o->sites = uint32_t(std::strtoul(argv[++i], nullptr, 10));
    else if (a == "--reps" && hasValue)
      o->reps = std::atoi(argv[++i]);
    else if (a == "--timeout" && hasValue)
      o->timeoutMs = DWORD(std::strtoul(argv[++i], nullptr, 10));
    else if (a == "--scratch" && hasValue)
      o->scratch = argv[++i];
    else if (a == "--dev")
      o->devLayout = true;
    else
      return false;
  }
  return o->runs > 0 && o->reps > 0 && o->sites > 0;
}

std::string ownFolder() {
  char buffer[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
  std::string path(buffer, n);
  return path.substr(0, path.find_last_of("\\/"));
}

bool writeFile(const std::string& path, const Bytes& bytes) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD put = 0;
  const BOOL ok = WriteFile(h, bytes.data(), DWORD(bytes.size()), &put, nullptr);
  CloseHandle(h);
  return ok && put == bytes.size();
}

bool makeFolder(const std::string& path) {
  return CreateDirectoryA(path.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

[[noreturn]] void fail(const std::string& why) {
  std::fprintf(stderr, "load_link_bench: %s\n", why.c_str());
  std::exit(1);
}

double ms(double seconds) { return seconds * 1000.0; }

// The in-process figures: reading the overlay from the packed executable,
// linking a fresh copy of the code (as the loader does: its own Linker and
// targets, the real entry-point table), and the plain displacement loop.
void timeInProcess(const Options& o, const ImageBlobs& image, const std::string& exe,
                   uint32_t overlayOffset) {
  std::vector<double> read, link, loop;
  for (int r = 0; r < o.reps; ++r) {
    LoadedImage blobs;
    std::string failure;
    const double t0 = now();
    if (!readOverlay(exe, overlayOffset, &blobs, &failure)) fail("reading the overlay: " + failure);
    read.push_back(now() - t0);
  }

  const uint32_t length = uint32_t(image.code1.size());
  auto* code = static_cast<uint8_t*>(
      VirtualAlloc(nullptr, length, MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READWRITE));
  if (!code) fail("no memory for the code image");
  const uint32_t base = uint32_t(reinterpret_cast<uintptr_t>(code));
  Bytes data = image.data1;
  const uint32_t dataBase = uint32_t(reinterpret_cast<uintptr_t>(data.data()));
  Bytes linked;
  for (int r = 0; r < o.reps; ++r) {
    std::memcpy(code, image.code1.data(), length);
    std::string failure;
    const double t0 = now();
    Linker linker(CodeImage{code, length, base});
    Win32LinkTargets targets;
    const bool ok = linker.link(image.code2.data(), uint32_t(image.code2.size()), dataBase,
                                uint32_t(data.size()), targets, &failure);
    link.push_back(now() - t0);
    if (!ok) fail("linking: " + failure);
  }
  linked.assign(code, code + length);

  // The floor: each call's target looked up once beforehand, then one store
  // per site in code order, no chains to follow and no checks.
  const std::vector<std::string>& names = tableNames();
  std::vector<uint32_t> targets;
  for (const std::string& n : names)
    targets.push_back(
        uint32_t(reinterpret_cast<uintptr_t>(findEntryPoint(n.data(), n.size())->entry)));
  for (int r = 0; r < o.reps; ++r) {
    std::memcpy(code, image.code1.data(), length);
    const double t0 = now();
    for (uint32_t i = 0; i < o.sites; ++i) {
      const uint32_t site = syntheticSiteOffset(i);
      writeLE32(code + site, targets[i % targets.size()] - (base + site + 4));
    }
    loop.push_back(now() - t0);
  }
  // Both must have written the same code, or one of them timed the wrong work.
  if (std::memcmp(code, linked.data(), length) != 0)
    fail("the linker and the plain loop wrote different code");
  VirtualFree(code, 0, MEM_RELEASE);

  std::printf("\nIn this process, %d repetitions, ms:                median      mean       min\n",
              o.reps);
  const struct {
    const char* label;
    std::vector<double>* samples;
  } rows[] = {{"read the overlay", &read},
              {"link (Linker, real table)", &link},
              {"plain displacement loop", &loop}};
  for (const auto& row : rows) {
    const Summary s = summarize(*row.samples);
    std::printf("  %-48s %9.3f %9.3f %9.3f\n", row.label, ms(s.median), ms(s.mean), ms(s.min));
  }
}

// Starts every program runs times, rotating the order each round so that
// neither always goes first and noise falls on all of them alike.
std::vector<std::vector<double>> timeProcesses(const Options& o,
                                               const std::vector<Program>& programs) {
  std::string error;
  double unused = 0;
  for (const Program& p : programs)  // warm the file cache; proves each one runs
    if (!timeProcess(p, o.timeoutMs, &unused, &error)) fail(error);
  std::vector<std::vector<double>> samples(programs.size());
  for (int r = 0; r < o.runs; ++r) {
    for (size_t k = 0; k < programs.size(); ++k) {
      const size_t i = (k + size_t(r)) % programs.size();
      double seconds = 0;
      if (!timeProcess(programs[i], o.timeoutMs, &seconds, &error)) fail(error);
      samples[i].push_back(seconds);
    }
  }
  return samples;
}

// a against b: the difference of their medians and means, the ratio of
// medians, and the median of the per-round differences (both ran within the
// same round, moments apart, so slow drift of the machine cancels out there).
void compare(const char* what, const std::vector<double>& a, const std::vector<double>& b) {
  const Summary sa = summarize(a), sb = summarize(b);
  std::vector<double> paired;
  for (size_t r = 0; r < a.size() && r < b.size(); ++r) paired.push_back(a[r] - b[r]);
  std::printf("  %-44s median %+8.2f ms, mean %+8.2f ms, per round %+8.2f ms, median ratio %.2f\n",
              what, ms(sa.median - sb.median), ms(sa.mean - sb.mean), ms(summarize(paired).median),
              sa.median / sb.median);
}

int run(const Options& o) {
  const std::string here = ownFolder();
  const std::string scratch = o.scratch.empty() ? here + "\\scratch" : o.scratch;
  const std::string runtimePath = here + "\\quilrun.exe";
  std::vector<uint8_t> runtime;
  if (!readWholeFile(runtimePath, &runtime)) fail("cannot read " + runtimePath);

  const std::vector<std::string>& names = tableNames();
  ImageBlobs sites, bare;
  Bytes sitesExe, bareExe;
  std::string error;
  if (!buildSyntheticImage(names, o.sites, sites, error) ||
      !buildSyntheticImage({}, 0, bare, error) ||
      !buildExecutable(runtime, sites, nullptr, sitesExe, error) ||
      !buildExecutable(runtime, bare, nullptr, bareExe, error))
    fail(error);

  const std::string devFolder = scratch + "\\dev";
  std::vector<Program> programs = {
      {"empty program", here + "\\bench_empty.exe", scratch},
      {"quilrun, image without call sites", scratch + "\\bare.exe", scratch},
      {"quilrun, " + std::to_string(o.sites) + " call sites", scratch + "\\sites.exe", scratch}};
  if (!makeFolder(scratch) || !writeFile(programs[1].exe, bareExe) ||
      !writeFile(programs[2].exe, sitesExe))
    fail("cannot write the programs into " + scratch);
  if (o.devLayout) {
    // quilrun with its PICKLE resource unpatched reads the four blobs as
    // files from the folder it starts in.
    bool ok = makeFolder(devFolder) && writeFile(devFolder + "\\quilrun.exe", runtime);
    for (uint32_t i = 0; i < kBlobCount; ++i)
      ok = ok && writeFile(devFolder + "\\" + kBlobFiles[i], blobOf(sites, ImageBlob(i)));
    if (!ok) fail("cannot write the development layout into " + devFolder);
    programs.push_back(
        {programs[2].label + ", development layout", devFolder + "\\quilrun.exe", devFolder});
  }

  std::printf("Load-and-link benchmark\n");
  std::printf("  image: %zu names (every row of the entry-point table), %u call sites\n",
              names.size(), o.sites);
  std::printf(
      "  code1 %zu bytes, code2 %zu bytes; executable %zu bytes (run-time %zu + overlay %zu)\n",
      sites.code1.size(), sites.code2.size(), sitesExe.size(), runtime.size(),
      sitesExe.size() - runtime.size());

  timeInProcess(o, sites, programs[2].exe, uint32_t(runtime.size()));

  const std::vector<std::vector<double>> samples = timeProcesses(o, programs);
  std::printf("\nProcesses, %d starts each, alternating, ms:      median      mean       min\n",
              o.runs);
  for (size_t i = 0; i < programs.size(); ++i) {
    const Summary s = summarize(samples[i]);
    std::printf("  %-48s %9.2f %9.2f %9.2f\n", programs[i].label.c_str(), ms(s.median), ms(s.mean),
                ms(s.min));
  }
  std::printf("\n");
  compare("call-site image vs empty program:", samples[2], samples[0]);
  compare("call-site image vs image without call sites:", samples[2], samples[1]);
  if (o.devLayout) compare("development layout vs overlay:", samples[3], samples[2]);
  return 0;
}

}  // namespace
}  // namespace quil::bench

int main(int argc, char** argv) {
  quil::bench::Options options;
  if (!quil::bench::parseOptions(argc, argv, &options)) {
    std::fprintf(stderr,
                 "usage: load_link_bench [--runs K] [--sites N] [--reps R] [--timeout MS] [--dev] "
                 "[--scratch FOLDER]\n");
    return 2;
  }
  return quil::bench::run(options);
}
