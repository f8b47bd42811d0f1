// Packed applications in both layouts, run by quilrun under Wine: what they
// compute with linked run-time and library routines, and the message a user
// sees when an image cannot be linked or is damaged (with nothing run).
#include <gtest/gtest.h>

#include <functional>

#include "e2e_support.h"
#include "runtime/base/hex_text.h"
#include "tests/driver/program_driver.h"
#include "tools/packer/image_writer.h"
#include "tools/sdk/image_format.h"

namespace quil::testing {
namespace {

// Executable copies or builds one .exe that carries the blobs. The other two put the blob files
// beside a run-time copied in as quilrun.exe, which is the pickle-less build for
// FilesWithoutPickle.
enum class Layout { Executable, Files, FilesWithoutPickle };

// The names go into run-folder names and failure messages, so each layout gets its own folder.
const char* layoutName(Layout l) {
  switch (l) {
    case Layout::Executable:
      return "executable";
    case Layout::Files:
      return "files";
    default:
      return "files-without-pickle";
  }
}

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// Puts packed application `app` into `folder` in the given layout and returns
// the command line that starts it.
std::string layOut(const std::string& app, Layout layout, const std::string& folder) {
  if (layout == Layout::Executable) {
    copyInto(e2ePath(app + ".exe"), folder);
    return quoted(folder + "\\" + app + ".exe");
  }
  // In the file layouts the run-time copy is always renamed quilrun.exe, so the pickle-less build
  // starts under the same name.
  for (const char* f : kBlobFiles) copyInto(e2ePath(app + "\\" + f), folder);
  const char* runtime = layout == Layout::Files ? "quilrun.exe" : "quilrun_without_pickle.exe";
  copyInto(e2ePath(runtime), folder, "quilrun.exe");
  return quoted(folder + "\\quilrun.exe");
}

// A blob file that cannot be read gives an empty blob, because readBytes returns empty.
ImageBlobs readBlobs(const std::string& app) {
  ImageBlobs b;
  for (uint32_t i = 0; i < kBlobCount; ++i)
    blobOf(b, ImageBlob(i)) = readBytes(e2ePath(app + "\\" + kBlobFiles[i]));
  return b;
}

// Writes blobs (possibly damaged) into `folder` in the given layout.
std::string layOutBlobs(const ImageBlobs& b, Layout layout, const std::string& folder) {
  // Unlike layOut, the file layout here always uses the quilrun.exe that has the pickle, and a
  // failed build throws with the builder's error text.
  if (layout == Layout::Executable) {
    Bytes exe;
    std::string error;
    if (!buildExecutable(readBytes(e2ePath("quilrun.exe")), b, nullptr, exe, error))
      throw std::runtime_error(error);
    writeBytes(folder + "\\app.exe", exe);
    return quoted(folder + "\\app.exe");
  }
  for (uint32_t i = 0; i < kBlobCount; ++i)
    writeBytes(folder + "\\" + kBlobFiles[i], blobOf(b, ImageBlob(i)));
  copyInto(e2ePath("quilrun.exe"), folder);
  return quoted(folder + "\\quilrun.exe");
}

// Slashes become underscores because the name becomes a folder name under runs, where '/' would
// split the path.
std::string testName() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string n = std::string(info->test_suite_name()) + "." + info->name();
  for (char& c : n)
    if (c == '/') c = '_';
  return n;
}

// Offsets as the loader's failure texts write them.
std::string hex(uint32_t v) { return hexText(v, 1, HexCase::Upper); }

const Layout kAllLayouts[] = {Layout::Executable, Layout::Files, Layout::FilesWithoutPickle};

TEST(ImageLoading, LinkedApplicationComputesThroughRuntimeAndLibraryRoutines) {
  const std::string expected =
      "linked\r\n"
      "xor 8177\r\n"
      "and 3120 or 4080\r\n"
      "sqrt 123450\r\n"
      "trunc -7 2147483647\r\n"
      "twice 84\r\n"
      "negate -42\r\n"
      "zero 0\r\n";
  // Each layout runs in a fresh folder of its own, so result.txt from one layout cannot pass for
  // another.
  for (Layout layout : kAllLayouts) {
    const std::string folder = freshRunFolder(testName() + "-" + layoutName(layout));
    const ProgramRun run = runProgram(layOut("link_basics", layout, folder), folder);
    ASSERT_TRUE(run.started) << layoutName(layout);
    EXPECT_TRUE(run.exited) << layoutName(layout);
    EXPECT_EQ(run.exitCode, 0u) << layoutName(layout);
    // The message reads boxes[0] only when the check fails, which is exactly when a box exists.
    EXPECT_TRUE(run.boxes.empty()) << layoutName(layout) << ": " << run.boxes[0].text;
    EXPECT_EQ(readText(folder + "\\result.txt"), expected) << layoutName(layout);
  }
}

// Runs a program that must not load: exactly one message box with `text`,
// the process ends with 0, and the application never ran.
void expectRefused(const std::string& commandLine, const std::string& folder,
                   const std::string& text, const std::string& what) {
  const ProgramRun run = runProgram(commandLine, folder);
  ASSERT_TRUE(run.started) << what;
  EXPECT_TRUE(run.exited) << what;
  EXPECT_EQ(run.exitCode, 0u) << what;
  ASSERT_EQ(run.boxes.size(), 1u) << what;
  EXPECT_EQ(run.boxes[0].caption, "Message") << what;
  EXPECT_EQ(run.boxes[0].text, text) << what;
  // Applications write ran.txt when they run, so its absence shows that the loader stopped before
  // any application code ran.
  EXPECT_FALSE(fileExists(folder + "\\ran.txt")) << what << ": the application ran";
}

TEST(ImageLoading, LinkFailuresShowTheirTextAndRunNothing) {
  struct Case {
    const char* app;
    const char* text;
  } cases[] = {
      {"missing_library",
       "The application could not be loaded because a necessary shared library "
       "quilnosuchlibrary.dll could not be found."},
      {"missing_library_routine",
       "The application could not be loaded because the routine QuilNoSuchRoutine could not be "
       "found in the shared library kernel32.dll."},
      {"missing_runtime_routine",
       "The application could not be loaded because the routine RuntimeNoSuchRoutine could not "
       "be found in the run-time."},
  };
  for (const Case& c : cases) {
    for (Layout layout : {Layout::Executable, Layout::Files}) {
      const std::string what = std::string(c.app) + " as " + layoutName(layout);
      const std::string folder =
          freshRunFolder(testName() + "-" + c.app + "-" + layoutName(layout));
      expectRefused(layOut(c.app, layout, folder), folder, c.text, what);
    }
  }
}

TEST(ImageLoading, TheSoundMarkerApplicationRuns) {
  // The damaged images below start from this one; it must run when intact.
  for (Layout layout : {Layout::Executable, Layout::Files}) {
    const std::string folder = freshRunFolder(testName() + "-" + layoutName(layout));
    // The blobs are passed through layOutBlobs unchanged, which checks that rebuilding an image
    // from them alone yields a runnable application.
    const ProgramRun run = runProgram(layOutBlobs(readBlobs("marker"), layout, folder), folder);
    EXPECT_TRUE(run.exited);
    EXPECT_TRUE(run.boxes.empty());
    EXPECT_EQ(readText(folder + "\\ran.txt"), "ran") << layoutName(layout);
  }
}

const std::string kDamaged = "The application could not be loaded because its image is damaged: ";

TEST(ImageLoading, DamagedImagesAreRefusedWithTheReason) {
  struct Case {
    const char* what;
    std::function<std::string(ImageBlobs&)> damage;  // returns the expected text
  } cases[] = {
      {"data image without header",
       [](ImageBlobs& b) {
         // data1 is left one byte short of a header and data2 is emptied, so the header check is
         // the first one the image can fail.
         b.data1.resize(kDataHeaderSize - 1);
         b.data2.clear();
         return kDamaged + "the data image has no header.";
       }},
      {"relocation run past the data image",
       [](ImageBlobs& b) {
         // data2 holds 16-bit words, so the appended word's index is the old byte count over two;
         // a 10-byte data2 makes it word 5.
         const size_t index = b.data2.size() / 2;
         appendLE16(b.data2, relocRunWord(kRelocCodeRun, kRelocMaxRun));
         return kDamaged + "relocation word " + std::to_string(index) +
                " relocates past the end of the data image.";
       }},
      {"relocation skip past the data image",
       [](ImageBlobs& b) {
         // Each word skips kRelocMaxSkip bytes and the loop adds one more than data1 holds. If
         // data1 were 2.5 skips long, three words are added, and the word named is old count + 2,
         // the third one.
         const size_t index = b.data2.size() / 2 + b.data1.size() / kRelocMaxSkip;
         for (size_t i = 0; i <= b.data1.size() / kRelocMaxSkip; ++i)
           appendLE16(b.data2, relocSkipWord(kRelocMaxSkip));
         return kDamaged + "relocation word " + std::to_string(index) +
                " skips past the end of the data image.";
       }},
      {"call site outside the code image",
       [](ImageBlobs& b) {
         // The site lies 16 bytes past the end of code1, but appendSymbolLink still records it in
         // code2.
         const uint32_t site = uint32_t(b.code1.size()) + 16;
         std::string error;
         appendSymbolLink(b.code2, "BitwiseXor", site, error);
         return kDamaged + "a call site of BitwiseXor at code offset " + hex(site) +
                " lies outside the code image.";
       }},
      {"call chain that loops",
       [](ImageBlobs& b) {
         // The site is the operand just after the appended opcode byte, and that operand holds the
         // site's own offset, so following the chain returns to where it started.
         const uint32_t site = uint32_t(b.code1.size()) + 1;
         b.code1.push_back(kCallRel32);
         appendLE32(b.code1, site);  // the site names itself as the next one
         std::string error;
         appendSymbolLink(b.code2, "BitwiseOr", site, error);
         return kDamaged + "the call chain of BitwiseOr loops or meets another at code offset " +
                hex(site) + ".";
       }},
      {"call site that is not a call",
       [](ImageBlobs& b) {
         // The five-byte shape of a call is kept, but its first byte is not kCallRel32, so only
         // the opcode check can refuse it.
         const uint32_t site = uint32_t(b.code1.size()) + 1;
         b.code1.push_back(0x90);
         appendLE32(b.code1, 0);
         std::string error;
         appendSymbolLink(b.code2, "BitwiseAnd", site, error);
         return kDamaged + "the call site of BitwiseAnd at code offset " + hex(site) +
                " is not a call instruction.";
       }},
      {"data address outside the code image",
       [](ImageBlobs& b) {
         // The offset starts inside code1, two bytes before its end, and the expected text is that
         // the data address lies outside the code image.
         const uint32_t at = uint32_t(b.code1.size()) - 2;
         appendDataAddress(b.code2, at);
         return kDamaged + "the data address at code offset " + hex(at) +
                " lies outside the code image.";
       }},
      {"entry routine outside the code image",
       [](ImageBlobs& b) {
         // The entry routine is set to code1's size, the first offset past its last byte.
         writeLE32(b.data1.data() + kDataEntryRoutine, uint32_t(b.code1.size()));
         return kDamaged + "the entry routine lies outside the code image.";
       }},
  };
  for (const Case& c : cases) {
    for (Layout layout : {Layout::Executable, Layout::Files}) {
      // The blobs are read again for every layout because the damage lambda changes them in place.
      ImageBlobs blobs = readBlobs("marker");
      ASSERT_FALSE(blobs.code1.empty());
      const std::string text = c.damage(blobs);
      const std::string folder =
          freshRunFolder(testName() + "-" + std::to_string(&c - cases) + "-" + layoutName(layout));
      expectRefused(layOutBlobs(blobs, layout, folder), folder, text,
                    std::string(c.what) + " as " + layoutName(layout));
    }
  }
}

TEST(ImageLoading, UnreadableOrCutShortContainersAreRefused) {
  const ImageBlobs blobs = readBlobs("marker");
  Bytes exe;
  std::string error;
  ASSERT_TRUE(buildExecutable(readBytes(e2ePath("quilrun.exe")), blobs, nullptr, exe, error))
      << error;
  // The overlay ends the file with one length word and then the contents of each blob. Its start
  // is the file size minus all the blob sizes and kBlobCount length words.
  const size_t overlayStart =
      exe.size() - (kBlobCount * kOverlayLengthSize + blobs.code1.size() + blobs.code2.size() +
                    blobs.data1.size() + blobs.data2.size());
  // Despite its name, this is the offset of data1's length word, which follows code1 and code2
  // with their two length words.
  const size_t data1Length =
      overlayStart + 2 * kOverlayLengthSize + blobs.code1.size() + blobs.code2.size();

  struct Case {
    const char* what;
    std::function<std::string(const std::string& folder)> layOut;  // returns the command line
    std::string text;
  } cases[] = {
      {"overlay cut inside data1",
       [&](const std::string& folder) {
         // The file ends halfway through data1's contents, after its complete length word.
         Bytes cut(exe.begin(),
                   exe.begin() + data1Length + kOverlayLengthSize + blobs.data1.size() / 2);
         writeBytes(folder + "\\app.exe", cut);
         return quoted(folder + "\\app.exe");
       },
       kDamaged + "the length of data1 runs past the end of the file."},
      {"overlay cut inside a length word",
       [&](const std::string& folder) {
         // The file ends two bytes into data1's length word, so the word itself is incomplete.
         Bytes cut(exe.begin(), exe.begin() + data1Length + 2);
         writeBytes(folder + "\\app.exe", cut);
         return quoted(folder + "\\app.exe");
       },
       kDamaged + "the length of data1 lies past the end of the file."},
      {"overlay offset past the end of the file",
       [&](const std::string& folder) {
         Bytes runtime = readBytes(e2ePath("quilrun.exe"));
         std::string err;
         // Pointing the recorded overlay offset 100 bytes past the end of the file means code1's
         // length, the first one read, cannot be found.
         patchPickle(runtime, uint32_t(runtime.size() + 100), kNoResourceStore, err);
         writeBytes(folder + "\\app.exe", runtime);
         return quoted(folder + "\\app.exe");
       },
       kDamaged + "the length of code1 lies past the end of the file."},
      {"development layout without code2.dat",
       [&](const std::string& folder) {
         // Every blob file except code2.dat is copied, so only that file is missing.
         for (ImageBlob blob : {kCode1Blob, kData1Blob, kData2Blob})
           copyInto(e2ePath(std::string("marker\\") + kBlobFiles[blob]), folder);
         copyInto(e2ePath("quilrun.exe"), folder);
         return quoted(folder + "\\quilrun.exe");
       },
       "The application could not be loaded because the file code2.dat could not be read."},
      {"no application at all",
       [&](const std::string& folder) {
         // With only the run-time present, the loader reports the first blob file, code1.dat, as
         // unreadable.
         copyInto(e2ePath("quilrun.exe"), folder);
         return quoted(folder + "\\quilrun.exe");
       },
       "The application could not be loaded because the file code1.dat could not be read."},
  };
  for (const Case& c : cases) {
    // Folders are named by case index, so no two cases share a folder.
    const std::string folder = freshRunFolder(testName() + "-" + std::to_string(&c - cases));
    expectRefused(c.layOut(folder), folder, c.text, c.what);
  }
}

}  // namespace
}  // namespace quil::testing
