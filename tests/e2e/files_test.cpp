// A packed application that writes, appends to and reads back a text file,
// writes and reads typed values in a binary file and lists its folder; what
// it traced and the files it left are checked.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace quil::testing
