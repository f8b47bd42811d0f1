// A packed application and the clipboard: this test puts a text and a
// bitmap whose header lies about its size on the clipboard and stays
// running, as another program would, while the application reads them and
// then round-trips its own texts, a private format and a picture.
#include <windows.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "tests/driver/program_driver.h"

namespace quil::testing {
namespace {

HGLOBAL blockOf(const void* bytes, size_t n) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, n);
  std::memcpy(GlobalLock(block), bytes, n);
  GlobalUnlock(block);
  return block;
}

// A text and a bitmap of `width` x 1 pixels at 24 bits, blue then red, with
// `pixelBytes` bytes of pixels behind its header.
void putForeignData(int32_t width, size_t pixelBytes) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  const char text[] = "from another program\r\n";
  EXPECT_TRUE(SetClipboardData(CF_TEXT, blockOf(text, sizeof text)));
  std::vector<uint8_t> dib(40 + pixelBytes, 0);
  dib[0] = 40;
  std::memcpy(&dib[4], &width, 4);
  dib[8] = 1;  // one row
  dib[12] = 1;
  dib[14] = 24;
  const uint8_t pixels[8] = {0xFF, 0, 0, 0, 0, 0xFF, 0, 0};  // BGR: blue, red, padding
  std::memcpy(&dib[40], pixels, std::min(pixelBytes, sizeof pixels));
  EXPECT_TRUE(SetClipboardData(CF_DIB, blockOf(dib.data(), dib.size())));
  CloseClipboard();
}

// What the application traces after the foreign data.
const char kOwnData[] =
    "nil\r"                      // the empty text reads back as nil
    "one\r\ntwo\r\n\r"           // CR LF kept
    "same\r"                     // 1 MB of text
    "yes\rprivate bytes\ryes\r"  // the private format, in either case, beside text
    "no\rsame\r"                 // the picture replaced the text, pixel for pixel
    "left over: objects 0 gdi 0 windows 0\r";

std::string runApp(const std::string& name) {
  const std::string folder = freshRunFolder(name);
  copyInto(e2ePath("clipboard_app.exe"), folder);
  const ProgramRun run = runProgram("\"" + folder + "\\clipboard_app.exe\"", folder);
  EXPECT_TRUE(run.exited);
  EXPECT_TRUE(run.boxes.empty()) << run.boxes[0].text;
  return readText(folder + "\\trace.log");
}

TEST(ClipboardApp, ReadsAnotherProgramsDataAndRoundTripsItsOwn) {
  putForeignData(2, 8);
  EXPECT_EQ(runApp("ClipboardApp"), std::string("from another program\r\n\r"  // CR LF kept
                                                "yes\rFF\rFF0000\r")          // blue and red pixels
                                        + kOwnData);
  // The application closed the clipboard: this process can open it again.
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
  CloseClipboard();
}

// 4000 pixels a row promised, 8 bytes given: the picture layer never sees it.
TEST(ClipboardApp, RefusesABitmapThatLiesAboutItsSize) {
  putForeignData(4000, 8);
  EXPECT_EQ(runApp("ClipboardAppLyingBitmap"),
            std::string("from another program\r\n\ryes\rnil\r") + kOwnData);
}

}  // namespace
}  // namespace quil::testing
