// The Clipboard class inside one process under Wine: what an object writes
// is read back through another object and through the system's own calls,
// and blocks put on the clipboard directly stand in for other programs'.
#include <windows.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "exchange/clipboard_object.h"
#include "exchange/exchange.h"
#include "graphics/graphics_classes.h"
#include "runtime/core/block_allocator.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/failed_assertion.h"
#include "runtime/core/object_model.h"
#include "runtime/core/string_record.h"
#include "runtime/objects/language_classes.h"

namespace quil {
namespace {

// Copies the bytes, then unlocks the string the getter returned.
std::string textOf(String* s) {
  std::string t(reinterpret_cast<const char*>(stringBytes(s)), size_t(stringLength(s)));
  unlockString(s);
  return t;
}

// Puts one block on the clipboard as another program would.
void putForeignBlock(UINT format, const void* bytes, size_t n) {
  // Allocates exactly n bytes and adds no terminator, the way another program's block may arrive.
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, n);
  std::memcpy(GlobalLock(block), bytes, n);
  GlobalUnlock(block);
  EXPECT_TRUE(SetClipboardData(format, block));
  CloseClipboard();
}

class ClipboardTest : public ::testing::Test {
 protected:
  // The allocator is started before any class is registered. Failed runtime assertions become test
  // failures.
  static void SetUpTestSuite() {
    initBlockAllocator();
    registerLanguageClasses();
    startGraphics();
    installExchangeClasses();
    setFailedAssertionHandler([](const char* text) { ADD_FAILURE() << "assertion: " << text; });
  }
  // Emptying the clipboard keeps each test from seeing an earlier test's data. The object count is
  // taken so TearDown can check that every object was released.
  void SetUp() override {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
    objectsBefore_ = RuntimeDebugObjectCount(nullptr);
  }
  // Unlocking the made objects runs their finalizers, which close any clipboard still held, so the
  // open count must then be 0.
  void TearDown() override {
    for (Object* o : made_) unlockObject(o);
    EXPECT_EQ(RuntimeDebugObjectCount(nullptr), objectsBefore_);
    EXPECT_EQ(openClipboardObjectCount(), 0);
  }
  // Each object is recorded so TearDown unlocks it.
  Object* newClipboard() {
    made_.push_back(newObjectNamed("Clipboard"));
    return made_.back();
  }
  // Writes through one object, closes it, reads through a fresh one.
  std::string roundTrip(const std::string& text) {
    Object* writer = newClipboard();
    String* s = newString(text.data(), int32_t(text.size()));
    clipboardSetText(writer, s);
    unlockString(s);
    clipboardClose(writer);
    Object* reader = newClipboard();
    std::string back = textOf(clipboardTextGetter(reader));
    clipboardClose(reader);
    return back;
  }

  std::vector<Object*> made_;
  int32_t objectsBefore_ = 0;
};

TEST_F(ClipboardTest, TextComesBackAsWritten) {
  EXPECT_EQ(roundTrip("plain"), "plain");
  EXPECT_EQ(roundTrip("two\r\nlines\r\n"), "two\r\nlines\r\n");
  // Eight bytes are written with a NUL after "cut", and reading stops at the first NUL.
  EXPECT_EQ(roundTrip(std::string("cut\0here", 8)), "cut");
  // One MiB with a letter every 997 bytes ('a' + i % 26), so any shift or cut changes the result.
  std::string big(1 << 20, 'x');
  for (size_t i = 0; i < big.size(); i += 997) big[i] = char('a' + i % 26);
  EXPECT_EQ(roundTrip(big), big);
}

TEST_F(ClipboardTest, AnEmptyClipboardGivesNilAndFalse) {
  Object* c = newClipboard();
  EXPECT_EQ(clipboardTextGetter(c), nullptr);
  EXPECT_EQ(clipboardPictureGetter(c), nullptr);
  EXPECT_FALSE(clipboardTextAvailable(c));
  EXPECT_FALSE(clipboardPictureAvailable(c));
}

// One object writes three times but empties only before the first write. The second text replaces
// the first in the same format, and the private data stays beside it.
TEST_F(ClipboardTest, OneObjectEmptiesOnceSoLaterFormatsStayBeside) {
  Object* c = newClipboard();
  String* first = newString("first");
  String* second = newString("second");
  String* data = newString("private bytes");
  String* type = newString("QuilTestFormat");
  clipboardSetText(c, first);
  clipboardTextSetter(c, 0, second);
  clipboardAddMacData(c, data, type);
  clipboardClose(c);
  Object* reader = newClipboard();
  EXPECT_EQ(textOf(clipboardTextGetter(reader)), "second");
  // Format names match without regard to case.
  String* otherCase = newString("QUILTESTFORMAT");
  EXPECT_TRUE(clipboardMacDataAvailable(reader, otherCase));
  EXPECT_EQ(textOf(clipboardMacData(reader, otherCase)), "private bytes");
  String* never = newString("QuilTestNeverWritten");
  EXPECT_FALSE(clipboardMacDataAvailable(reader, never));
  EXPECT_EQ(clipboardMacData(reader, never), nullptr);
  // A nil type name gives format 0, so nothing is available.
  EXPECT_FALSE(clipboardMacDataAvailable(reader, nullptr));
  for (String* s : {first, second, data, type, otherCase, never}) unlockString(s);
}

// clipboardTextAvailable opens the clipboard as a side effect, which is why the count becomes 1.
TEST_F(ClipboardTest, AnObjectHoldsTheClipboardUntilCloseOrDestruction) {
  Object* c = newClipboard();
  EXPECT_FALSE(clipboardTextAvailable(c));
  EXPECT_EQ(openClipboardObjectCount(), 1);
  clipboardClose(c);
  EXPECT_EQ(openClipboardObjectCount(), 0);
  // This object is never closed, so its finalizer must release the clipboard when it is unlocked.
  Object* forgotten = newObjectNamed("Clipboard");
  clipboardTextAvailable(forgotten);
  EXPECT_EQ(openClipboardObjectCount(), 1);
  unlockObject(forgotten);
  EXPECT_EQ(openClipboardObjectCount(), 0);
}

// A 2x2 picture with four known colours.
Object* colouredPicture() {
  Object* p = newPicture(2, 2, 32);
  Object* g = pictureGraphicsGetter(p);
  const int32_t colours[] = {0xFF0000, 0x00FF00, 0x0000FF, 0x123456};
  for (int i = 0; i < 4; ++i) graphicsPixelSetter(g, i % 2, i / 2, colours[i]);
  unlockObject(g);
  return p;
}

std::vector<int32_t> pixelsOf(Object* picture) {
  std::vector<int32_t> out;
  Object* g = pictureGraphicsGetter(picture);
  for (int i = 0; i < 4; ++i) out.push_back(graphicsPixelGetter(g, i % 2, i / 2));
  unlockObject(g);
  return out;
}

// The text comes from one object and the picture from a second, so the second object's single
// emptying must remove the text.
TEST_F(ClipboardTest, APictureComesBackPixelForPixelAndReplacesEarlierText) {
  Object* textWriter = newClipboard();
  String* stale = newString("stale");
  clipboardSetText(textWriter, stale);
  unlockString(stale);
  clipboardClose(textWriter);

  Object* picture = colouredPicture();
  Object* writer = newClipboard();
  clipboardPictureSetter(writer, 0, picture);
  clipboardClose(writer);

  Object* reader = newClipboard();
  EXPECT_TRUE(clipboardPictureAvailable(reader));
  EXPECT_FALSE(clipboardTextAvailable(reader));
  Object* back = clipboardPictureGetter(reader);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(pixelsOf(back), pixelsOf(picture));
  unlockObject(back);
  unlockObject(picture);
}

TEST_F(ClipboardTest, AForeignBitmapThatLiesAboutItsSizeGivesNil) {
  // The header promises 1000 x 1000 pixels at 24 bits; the block holds none.
  uint8_t header[40] = {40};
  const int32_t side = 1000;
  std::memcpy(header + 4, &side, 4);
  std::memcpy(header + 8, &side, 4);
  header[12] = 1;
  header[14] = 24;
  putForeignBlock(CF_DIB, header, sizeof header);
  Object* c = newClipboard();
  // The format is reported as present even though the bitmap in it is refused.
  EXPECT_TRUE(clipboardPictureAvailable(c));
  EXPECT_EQ(clipboardPictureGetter(c), nullptr);
}

TEST_F(ClipboardTest, ForeignTextIsReadWithinItsBlock) {
  // The 14 bytes are the 13 characters and their NUL. The CR LF pair comes back unchanged.
  putForeignBlock(CF_TEXT, "foreign\r\ntext", 14);
  Object* c = newClipboard();
  EXPECT_EQ(textOf(clipboardTextGetter(c)), "foreign\r\ntext");
}

}  // namespace
}  // namespace quil
