// A packed application and the clipboard: this test puts a text and a
// bitmap whose header lies about its size on the clipboard and stays
// running, as another program would, while the application reads them and
// then round-trips its own texts, a private format and a picture.
#include <windows.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "e2e_support.h"
#include "tests/driver/program_driver.h"

namespace quil::testing {
namespace {

void putForeignData() {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  const char text[] = "from another program\r\n";
  HGLOBAL t = GlobalAlloc(GMEM_MOVEABLE, sizeof text);
  std::memcpy(GlobalLock(t), text, sizeof text);
  GlobalUnlock(t);
  EXPECT_TRUE(SetClipboardData(CF_TEXT, t));
  // 4000 x 4000 pixels at 24 bits promised; 40 bytes given.
  uint8_t header[40] = {40};
  const int32_t side = 4000;
  std::memcpy(header + 4, &side, 4);
  std::memcpy(header + 8, &side, 4);
  header[12] = 1;
  header[14] = 24;
  HGLOBAL d = GlobalAlloc(GMEM_MOVEABLE, sizeof header);
  std::memcpy(GlobalLock(d), header, sizeof header);
  GlobalUnlock(d);
  EXPECT_TRUE(SetClipboardData(CF_DIB, d));
  CloseClipboard();
}

TEST(ClipboardApp, ReadsAnotherProgramsDataAndRoundTripsItsOwn) {
  const std::string folder = freshRunFolder("ClipboardApp");
  copyInto(e2ePath("clipboard_app.exe"), folder);
  putForeignData();
  const ProgramRun run = runProgram("\"" + folder + "\\clipboard_app.exe\"", folder);
  ASSERT_TRUE(run.exited);
  EXPECT_TRUE(run.boxes.empty()) << run.boxes[0].text;
  EXPECT_EQ(readText(folder + "\\trace.log"),
            "from another program\r\n\r"  // the foreign text, CR LF kept
            "yes\rno\r"                   // a bitmap is there; the lying one gives nil
            "nil\r"                       // the empty text reads back as nil
            "one\r\ntwo\r\n\r"            // CR LF kept
            "same\r"                      // 1 MB of text
            "yes\rprivate bytes\ryes\r"   // the private format, in either case, beside text
            "no\rsame\r"                  // the picture replaced the text, pixel for pixel
            "yes\r");                     // live objects back to their start
  // The application closed the clipboard: this process can open it again.
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
  CloseClipboard();
}

}  // namespace
}  // namespace quil::testing
