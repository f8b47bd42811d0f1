// A packed application that writes, appends to and reads back a text file,
// writes and reads typed values in a binary file and lists its folder; what
// it traced and the files it left are checked.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e_support.h"
#include "tests/driver/program_driver.h"

namespace quil::testing {
namespace {

TEST(FilesApp, WritesAppendsAndReadsBackItsFiles) {
  const std::string folder = freshRunFolder("FilesApp");
  copyInto(e2ePath("files_app.exe"), folder);
  const ProgramRun run = runProgram("\"" + folder + "\\files_app.exe\"", folder);
  ASSERT_TRUE(run.exited);
  EXPECT_TRUE(run.boxes.empty()) << run.boxes[0].text;
  EXPECT_EQ(readText(folder + "\\notes.txt"), "first line\r\nsecond line\r\nappended");
  EXPECT_EQ(readBytes(folder + "\\data.bin"),
            (Bytes{1, 2, 3, 4, 6, 'p', 'a', 's', 'c', 'a', 'l', 0x40, 0x04, 0, 0, 0, 0, 0, 0}));
  // The folder holds the program, its two files and the trace itself.
  EXPECT_EQ(readText(folder + "\\trace.log"),
            "first line\rsecond line\rappended\r33\rlong ok\rpascal\r2.5\r1\r"
            "wildcard: no\r4\rend\r");
}

// The person accepts the save dialog's default name and cancels the open
// dialog; the save gives a folder item in the folder the dialog showed.
TEST(FilesApp, SaveAndOpenDialogs) {
  const std::string folder = freshRunFolder("FileDialogs");
  copyInto(e2ePath("file_dialog_app.exe"), folder);
  std::vector<std::string> captions;
  const ProgramRun run = runProgram("\"" + folder + "\\file_dialog_app.exe\"", folder, 20000,
                                    [&](const SeenMessageBox& box) {
                                      captions.push_back(box.caption);
                                      return captions.size() == 1 ? IDOK : IDCANCEL;
                                    });
  ASSERT_TRUE(run.exited);
  ASSERT_EQ(captions.size(), 2u);
  const std::string trace = readText(folder + "\\trace.log");
  const std::string expected = folder + "\\saved report.txt\ropen: cancelled\r";
  EXPECT_EQ(CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, trace.data(), int(trace.size()),
                           expected.data(), int(expected.size())),
            CSTR_EQUAL)
      << trace;
}

}  // namespace
}  // namespace quil::testing
