// The keyboard, mouse, screen and shell members inside one process under
// Wine, checked against what the system itself reports.
#include "system/system_services.h"

#include <windows.h>
#include <gtest/gtest.h>

#include <climits>

#include "runtime/core/block_allocator.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/object_model.h"
#include "runtime/core/process_state.h"
#include "runtime/core/string_record.h"
#include "runtime/objects/language_classes.h"
#include "system/screen_list.h"

namespace quil {
namespace {

class SystemServicesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    initBlockAllocator();
    registerLanguageClasses();
    installSystemClasses();
    // The screen list lives for the run: made before the first count.
    getScreenCount();
  }
  void SetUp() override { objectsBefore_ = RuntimeDebugObjectCount(nullptr); }
  void TearDown() override { EXPECT_EQ(RuntimeDebugObjectCount(nullptr), objectsBefore_); }
  int32_t objectsBefore_ = 0;
};

TEST_F(SystemServicesTest, TheScreenIsTheDisplayWithItsOwnDepth) {
  ASSERT_EQ(getScreenCount(), 1);
  Object* o = getScreen(0);
  ASSERT_NE(o, nullptr);
  const auto* s = reinterpret_cast<ScreenObject*>(o);
  EXPECT_EQ(s->left, 0);
  EXPECT_EQ(s->top, 0);
  EXPECT_EQ(s->width, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(s->height, GetSystemMetrics(SM_CYSCREEN));
  HDC dc = GetDC(nullptr);
  EXPECT_EQ(s->depth, GetDeviceCaps(dc, PLANES) * GetDeviceCaps(dc, BITSPIXEL));
  ReleaseDC(nullptr, dc);
  EXPECT_GT(s->depth, 0);
  unlockObject(o);
  EXPECT_EQ(getScreen(1), nullptr);
  EXPECT_EQ(getScreen(-1), nullptr);
}

BOOL CALLBACK announceDisplayChange(HWND hwnd, LPARAM) {
  SendMessageA(hwnd, WM_DISPLAYCHANGE, 32,
               MAKELPARAM(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)));
  return TRUE;
}

// The list is kept between queries and built again when the system
// announces a change of the display. The announcement is broadcast to
// top-level windows, which is what EnumThreadWindows lists here: the list
// must hear it through one of them. A Screen the application still holds
// stays valid.
TEST_F(SystemServicesTest, TheScreenListIsRebuiltOnADisplayChange) {
  Object* before = getScreen(0);
  ASSERT_NE(before, nullptr);
  Object* again = getScreen(0);
  EXPECT_EQ(again, before);
  unlockObject(again);

  EnumThreadWindows(GetCurrentThreadId(), announceDisplayChange, 0);
  Object* after = getScreen(0);
  ASSERT_NE(after, nullptr);
  EXPECT_NE(after, before);
  const auto* a = reinterpret_cast<ScreenObject*>(after);
  const auto* b = reinterpret_cast<ScreenObject*>(before);
  EXPECT_EQ(a->width, b->width);
  EXPECT_EQ(a->height, b->height);
  EXPECT_EQ(a->depth, b->depth);
  EXPECT_EQ(getScreenCount(), 1);
  unlockObject(after);
  unlockObject(before);
}

TEST_F(SystemServicesTest, AbsurdKeyCodesAreNeverDown) {
  Object* keyboard = getKeyboardObject();
  for (int32_t code : {-1, INT_MIN, INT_MAX, 10, 128, 257 * 65536})
    EXPECT_FALSE(keyboardAsyncKeyDown(keyboard, code)) << code;
  EXPECT_FALSE(asyncModifierKeyGetter(keyboard, 0x400));
  unlockObject(keyboard);
}

TEST_F(SystemServicesTest, ModifierPropertiesReadTheRecordedWord) {
  Object* keyboard = getKeyboardObject();
  struct Case {
    uint32_t word;
    int32_t bit;
    bool set;
  };
  const Case cases[] = {{0x1000, 0x1000, true}, {0x1000, 0x200, false}, {0x0A00, 0x800, true},
                        {0x0A00, 0x200, true},  {0x0100, 0x100, true},  {0xFFFF, 0x400, false}};
  for (const Case& c : cases) {
    gProcess.modifiers = c.word;
    EXPECT_EQ(modifierKeyGetter(keyboard, c.bit) != 0, c.set) << c.word << " " << c.bit;
  }
  gProcess.modifiers = 0;
  unlockObject(keyboard);
}

TEST_F(SystemServicesTest, TheMouseIsWhereTheCursorIs) {
  ASSERT_TRUE(SetCursorPos(37, 41));
  EXPECT_EQ(getMouseX(), 37);
  EXPECT_EQ(getMouseY(), 41);
}

TEST_F(SystemServicesTest, OpeningAMissingDocumentReportsFailure) {
  String* missing = newString("C:\\no\\such\\document.quilmissing");
  EXPECT_FALSE(RuntimeShowURL(missing));
  EXPECT_FALSE(GlobalShowURL(missing));
  EXPECT_FALSE(RuntimeShowURL(nullptr));
  unlockString(missing);
}

TEST_F(SystemServicesTest, TheSystemQueryAnswersNothing) {
  int32_t result = 99;
  EXPECT_FALSE(systemGestalt(0x73797376, &result));
  EXPECT_EQ(result, 0);
}

}  // namespace
}  // namespace quil
