// The command-line tool end to end, run in-process: what lands on disk.
#include "tools/packer/quilpack_tool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "test_support.h"
#include "tools/packer/file_io.h"
#include "tools/packer/overlay.h"
#include "tools/packer/packer.h"
#include "tools/sdk/image_format.h"

namespace quil {
namespace {

namespace fs = std::filesystem;

// Each test runs in its own fresh temporary folder, which is removed afterwards with everything
// the tool wrote, so files never carry over between tests.
class QuilpackTool : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "quilpack-test-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in place, which is why the string's own buffer is passed and
    // then copied into `dir`. A failed ASSERT here stops the test before its body runs.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override { fs::remove_all(dir); }

  // Both streams are emptied first, so `out` and `err` hold only what this one call printed; the
  // return value is the tool's exit status.
  int run(std::vector<std::string> args) {
    out.str("");
    err.str("");
    return runQuilpack(args, out, err);
  }

  std::string path(const std::string& name) const { return (dir / name).string(); }

  void writeFile(const std::string& name, const Bytes& contents) const {
    writeWholeFile(path(name), contents);
  }

  // A stand-in for quilrun.exe holding the PICKLE marker `markers` times.
  std::string fakeRuntime(int markers) const {
    // The header is padded to 64 bytes so the first marker begins at offset 64, which
    // WritesExecutableWithResourceStore relies on. Each marker is followed by 30 filler bytes, so
    // two markers are separated.
    Bytes exe{'M', 'Z'};
    exe.resize(64, 0x11);
    for (int i = 0; i < markers; ++i) {
      appendBytes(exe, unpatchedPickle());
      exe.resize(exe.size() + 30, 0x22);
    }
    writeFile("quilrun.exe", exe);
    return path("quilrun.exe");
  }

  // The three fixtures together form one program with its entry routine, which the tests use when
  // they need a pack that succeeds.
  static std::vector<std::string> appObjects() {
    return {test::fixturePath("app.o"), test::fixturePath("app_util.o"),
            test::fixturePath("frame_map.o")};
  }

  // Object paths go after the given options, the order every command line here uses.
  std::vector<std::string> withObjects(std::vector<std::string> args) const {
    for (const std::string& o : appObjects()) args.push_back(o);
    return args;
  }

  fs::path dir;
  std::ostringstream out, err;
};

// --out-dat must write each blob file with exactly the bytes packObjects makes from the same
// fixtures with default options. --map must write a text map naming the entry, routines, imported
// names and COMMON blocks.
TEST_F(QuilpackTool, WritesDevelopmentLayoutAndMap) {
  writeFile(kResourceStoreFile, {1, 2, 3});  // left from an earlier image
  ASSERT_EQ(run(withObjects({"--out-dat", dir.string(), "--map", path("app.map")})), 0)
      << err.str();
  EXPECT_EQ(err.str(), "");

  const ImageBlobs expected =
      packObjects(test::loadFixtures({"app.o", "app_util.o", "frame_map.o"}), {}).image;
  // Blobs are checked one file at a time in kBlobFiles order, so a failure names the file.
  for (std::uint32_t i = 0; i < kBlobCount; ++i) {
    EXPECT_EQ(readWholeFile(path(kBlobFiles[i])), blobOf(expected, ImageBlob(i))) << kBlobFiles[i];
  }
  EXPECT_FALSE(fs::exists(path(kResourceStoreFile)))
      << "a stale store would be read as this image's";

  const Bytes map = readWholeFile(path("app.map"));
  const std::string text(map.begin(), map.end());
  for (const char* part :
       {"entry QuilMain", "_util_twice", "!Xkernel32.dll!_lwrite", "common _asm_buffer"}) {
    EXPECT_NE(text.find(part), std::string::npos) << part;
  }
}

TEST_F(QuilpackTool, WritesExecutableWithResourceStore) {
  const std::string runtime = fakeRuntime(1);
  fs::create_directory(dir / "res");
  writeFile("res/cursor.bin", Bytes(68, 0x7E));
  writeFile("movie.bin", {'m', 'o', 'v'});
  // Relative paths are taken from the list's folder.
  writeFile("res/list.txt", {'c', 'u', 'r', 's', 'o', 'r', '.', 'b', 'i', 'n', '\r', '\n', '.',
                             '.', '/', 'm', 'o', 'v', 'i', 'e', '.', 'b', 'i', 'n',  '\n', '\n'});

  // The resource list uses a CRLF line end, a path relative to its own folder, and a trailing
  // blank line, all of which must be accepted.
  ASSERT_EQ(run(withObjects({"--out-exe", path("app.exe"), "--runtime", runtime, "--resources",
                             path("res/list.txt"), "--out-dat", path("dev")})),
            0)
      << err.str();

  const Bytes exe = readWholeFile(path("app.exe"));
  const Bytes original = readWholeFile(runtime);
  const std::size_t pickle = 64;  // where fakeRuntime put the marker
  // The patched marker records where the overlay and the store begin in the output file; both are
  // read little-endian at fixed offsets from the marker.
  const std::uint32_t overlayAt = readLE32(&exe[pickle + kPickleOverlayOffset]);
  const std::uint32_t storeAt = readLE32(&exe[pickle + kPickleStoreOffset]);
  // The overlay starts right where the runtime's bytes end, so the executable is the runtime with
  // the image appended.
  EXPECT_EQ(overlayAt, original.size());

  // Each blob in the overlay, in kBlobFiles order, is a little-endian length followed by that many
  // bytes. It must equal the file --out-dat wrote in the same run.
  std::size_t at = overlayAt;
  for (const char* file : kBlobFiles) {
    const std::uint32_t length = readLE32(&exe[at]);
    at += kOverlayLengthSize;
    EXPECT_EQ(Bytes(exe.begin() + at, exe.begin() + at + length),
              readWholeFile(path("dev/") + file))
        << file;
    at += length;
  }
  // The store follows the last blob directly and runs to the end of the file.
  EXPECT_EQ(storeAt, at);
  const Bytes store(exe.begin() + at, exe.end());
  EXPECT_EQ(store, readWholeFile(path("dev/") + kResourceStoreFile));
  // Unlike the overlay lengths, the store is big-endian. The 68-byte cursor comes first after the
  // two-item table, so item 2's offset is 68 and the three movie bytes fill the rest.
  ASSERT_EQ(readBE32(&store[kStoreItemCount]), 2u);
  const std::size_t items = storeTableSize(2);
  EXPECT_EQ(Bytes(store.begin() + items, store.begin() + items + 68), Bytes(68, 0x7E));
  EXPECT_EQ(readBE32(&store[storeItemOffsetAt(2)]), 68u);
  EXPECT_EQ(Bytes(store.begin() + items + 68, store.end()), (Bytes{'m', 'o', 'v'}));
}

// A refused pack must exit with 1, print exactly one error line starting with the tool's prefix,
// and create none of the three requested outputs.
TEST_F(QuilpackTool, RefusalPrintsOneLineAndWritesNothing) {
  const std::string runtime = fakeRuntime(1);
  const int status = run({"--out-dat", path("dev"), "--out-exe", path("app.exe"), "--runtime",
                          runtime, "--map", path("app.map"), test::fixturePath("unknown_call.o")});
  EXPECT_EQ(status, 1);
  const std::string message = err.str();
  EXPECT_EQ(message.rfind("quilpack: error: undefined symbol _NoSuchRoutine called at ", 0), 0u)
      << message;
  EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1);
  EXPECT_FALSE(fs::exists(path("dev")));
  EXPECT_FALSE(fs::exists(path("app.exe")));
  EXPECT_FALSE(fs::exists(path("app.map")));

  // The same object packs once --allow-unknown-names lets the undefined call through.
  EXPECT_EQ(
      run({"--out-dat", path("dev"), "--allow-unknown-names", test::fixturePath("unknown_call.o")}),
      0)
      << err.str();
}

// A runtime with no marker and one with two are both refused with a message naming the marker, and
// no executable is left behind. fakeRuntime overwrites the same file on each pass.
TEST_F(QuilpackTool, RuntimeWithoutSingleMarkerIsRefused) {
  for (int markers : {0, 2}) {
    const std::string runtime = fakeRuntime(markers);
    EXPECT_EQ(run(withObjects({"--out-exe", path("app.exe"), "--runtime", runtime})), 1);
    EXPECT_NE(err.str().find("PICKLE"), std::string::npos) << err.str();
    EXPECT_FALSE(fs::exists(path("app.exe")));
  }
}

// Each case makes one mistake and must exit with 1, start its message with the error prefix, and
// contain the given reason. -h is not an error: it exits 0 and prints usage to `out`.
TEST_F(QuilpackTool, CommandLineMistakes) {
  struct Case {
    std::vector<std::string> args;
    const char* reason;
  };
  const std::string object = test::fixturePath("app.o");
  for (const Case& c :
       {Case{{object}, "nothing to write"}, Case{{"--out-dat", path("d")}, "no object files"},
        Case{{"--out-exe", path("a.exe"), object}, "--out-exe needs --runtime"},
        Case{{"--out-dat", path("d"), "--frobnicate", object}, "unknown option --frobnicate"},
        Case{{"--out-dat"}, "needs a value"},
        Case{{"--out-dat", path("d"), path("missing.o")}, "cannot read"}}) {
    EXPECT_EQ(run(c.args), 1);
    EXPECT_NE(err.str().find(c.reason), std::string::npos) << err.str();
    EXPECT_EQ(err.str().rfind("quilpack: error: ", 0), 0u) << err.str();
  }
  EXPECT_EQ(run({"-h"}), 0);
  EXPECT_NE(out.str().find("--out-exe"), std::string::npos);
}

TEST_F(QuilpackTool, BlankLineInsideResourceListIsRefused) {
  writeFile("a.bin", {1});
  writeFile("list.txt", {'a', '.', 'b', 'i', 'n', '\n', '\n', 'a', '.', 'b', 'i', 'n', '\n'});
  EXPECT_EQ(run(withObjects({"--out-dat", path("dev"), "--resources", path("list.txt")})), 1);
  EXPECT_NE(err.str().find("line 2 is empty"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace quil
