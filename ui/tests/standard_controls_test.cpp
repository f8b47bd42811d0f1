// Standard controls under Wine: the progress bar's 32-bit range, the check
// box's click, the scroll bar's steps beyond 16 bits, and the
// timer's period, rate, catch-up after a blocked loop, single mode, and a
// handler releasing the timer it runs on. Handlers are cdecl C++ functions,
// called exactly as compiled code is. Live objects and the process's
// windows are back to their start after every test; GDI objects do not grow
// over a repeated round.
#include "ui/standard_controls.h"

#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "description_builder.h"
#include "gdi_object_count.h"
#include "graphics/font_cache.h"
#include "runtime/core/block_allocator.h"
#include "runtime/core/class_registry.h"
#include "runtime/core/class_table.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/failed_assertion.h"
#include "runtime/core/object_model.h"
#include "runtime/objects/language_classes.h"
#include "ui/create_window.h"
#include "ui/language_objects.h"
#include "ui/window_layer.h"
#include "window_count.h"

namespace quil {
namespace {

using testing::ControlText;
using testing::DescriptionBuilder;
using testing::processWindows;
using testing::Properties;

int gActions = 0;
std::function<void(Object*)> gOnAction;

extern "C" void __cdecl tickAction(Object* t) {
  ++gActions;
  if (gOnAction) gOnAction(t);
}

std::vector<int32_t> gBoxValues;  // Value as each Action saw it
extern "C" void __cdecl boxAction(Object* b) { gBoxValues.push_back(checkBoxValueGetter(b, 0)); }

std::vector<int32_t> gBarValues;  // Value as each ValueChanged saw it
extern "C" void __cdecl barChanged(Object* b) { gBarValues.push_back(scrollerPropGetter(b, 1)); }

uint32_t w(const void* p) { return uint32_t(uintptr_t(p)); }
uint32_t s(const char* t) { return w(newString(t)); }

enum : int32_t {
  kWindow,
  kProgressBar,
  kTimer,
  kCheckBox,
  kScrollBar,
  kSlider,
  kTestWindow,
  kTick,
  kBox,
  kBar,
  kSlide,
  kClassCount
};

std::vector<std::vector<uint32_t>> descriptions() {
  return {
      {1, s("Window")},
      {1, s("ProgressBar")},
      {1, s("Timer")},
      {1, s("CheckBox")},
      {1, s("ScrollBar")},
      {1, s("Slider")},
      {0, 120, s("TestWindow"), kWindow, 0, 0, 0, 0, 0, 0, 0},
      {0, 52, s("Tick"), kTimer, 0, 0, 0, 0, 1, s("Action"), w((void*)&tickAction), 0, 0, 0},
      {0, 132, s("Box"), kCheckBox, 0, 0, 0, 0, 1, s("Action"), w((void*)&boxAction), 0, 0, 0},
      {0, 120, s("Bar"), kScrollBar, 0, 0, 0, 0, 1, s("ValueChanged"), w((void*)&barChanged), 0, 0,
       0},
      {0, 120, s("Slide"), kSlider, 0, 0, 0, 0, 1, s("ValueChanged"), w((void*)&barChanged), 0, 0,
       0},
  };
}

std::vector<uint8_t> windowDescription(const std::vector<ControlText>& controls) {
  return testing::windowDescription(kTestWindow, 300, 200, controls);
}

// Dispatches messages until `ms` milliseconds have passed by the 1 ms clock.
void pumpFor(DWORD ms) {
  const DWORD end = timeGetTime() + ms;
  for (;;) {
    const DWORD t = timeGetTime();
    if (int32_t(end - t) <= 0) return;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, end - t, QS_ALLINPUT);
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  }
}

class StandardControls : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    initBlockAllocator();
    setFailedAssertionHandler([](const char* t) { ADD_FAILURE() << t; });
    registerLanguageClasses();
    startWindowLayer();
    static std::vector<std::vector<uint32_t>> descs = descriptions();
    static std::vector<uint32_t> table;
    table.push_back(uint32_t(descs.size()));
    for (auto& d : descs) table.push_back(w(d.data()));
    ASSERT_TRUE(buildClassTable(table.data()));
  }
  void SetUp() override {
    gActions = 0;
    gOnAction = nullptr;
    liveBefore_ = RuntimeDebugObjectCount(nullptr);
    windowsBefore_ = processWindows();
  }
  void TearDown() override {
    gOnAction = nullptr;
    EXPECT_EQ(RuntimeDebugObjectCount(nullptr), liveBefore_);
    EXPECT_EQ(processWindows(), windowsBefore_);
  }
  Object* newTick() { return newObjectOfClassAt(kTick); }
  // A window's first native controls and painting fill system caches of GDI
  // objects kept for the process's lifetime, so the count is compared
  // between a first and a second round of the same work: a leak shows as
  // growth in the second.
  static void runTwiceWithoutGdiGrowth(const std::function<void()>& body) {
    body();
    const int afterFirst = testing::gdiObjectCount();
    body();
    EXPECT_EQ(testing::gdiObjectCount(), afterFirst);
  }
  int32_t liveBefore_ = 0;
  int windowsBefore_ = 0;
};

// The 16-bit range message would show a maximum of 70000 as 4464.
TEST_F(StandardControls, AProgressBarKeepsA32BitRangeFromTheDescriptionAndItsSetters) {
  runTwiceWithoutGdiGrowth([&] {
    const auto desc = windowDescription({{kProgressBar,
                                          {{"Name", "P"},
                                           {"Left", "10"},
                                           {"Top", "10"},
                                           {"Width", "200"},
                                           {"Height", "20"},
                                           {"Maximum", "70000"},
                                           {"Value", "69000"}}}});
    Object* o = RuntimeCreateWindow(desc.data(), nullptr);
    ASSERT_NE(o, nullptr);
    String* name = newString("P");
    Object* p = RuntimeControlFetch(o, name);
    ASSERT_NE(p, nullptr);
    const HWND bar = HWND(uintptr_t(controlMacControlHandleGetter(p)));
    ASSERT_NE(bar, nullptr);
    char cls[32] = "";
    GetClassNameA(bar, cls, sizeof cls);
    EXPECT_STREQ(cls, PROGRESS_CLASSA);
    EXPECT_EQ(SendMessageA(bar, PBM_GETRANGE, FALSE, 0), 70000);
    EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), 69000);
    EXPECT_EQ(progressMaximumGetter(p, 0), 70000);
    progressMaximumSetter(p, 0, 200000);
    progressValueSetter(p, 0, 150000);
    EXPECT_EQ(SendMessageA(bar, PBM_GETRANGE, FALSE, 0), 200000);
    EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), 150000);
    EXPECT_EQ(progressValueGetter(p, 0), 150000);
    unlockString(name);
    RuntimeCloseWindow(o);
    RuntimeUnlockObject(o);
  });
}

// A click goes through the button's own press handling and the window's
// notification router: each turns the check over and raises Action once.
// The box shows its described caption and font.
TEST_F(StandardControls, ACheckBoxClickTurnsTheCheckOverAndRaisesAction) {
  runTwiceWithoutGdiGrowth([&] {
    gBoxValues.clear();
    const auto desc = windowDescription({{kBox,
                                          {{"Name", "B"},
                                           {"Left", "10"},
                                           {"Top", "10"},
                                           {"Width", "120"},
                                           {"Height", "20"},
                                           {"Caption", "Tick me"},
                                           {"Value", "True"},
                                           {"TextFont", "Liberation Serif"},
                                           {"TextSize", "14"},
                                           {"Bold", "True"}}}});
    Object* o = RuntimeCreateWindow(desc.data(), nullptr);
    ASSERT_NE(o, nullptr);
    String* name = newString("B");
    Object* b = RuntimeControlFetch(o, name);
    ASSERT_NE(b, nullptr);
    const HWND box = HWND(uintptr_t(controlMacControlHandleGetter(b)));
    ASSERT_NE(box, nullptr);
    char caption[32] = "";
    GetWindowTextA(box, caption, sizeof caption);
    EXPECT_STREQ(caption, "Tick me");
    // The described font is the shared cache's, as on every text control.
    const HFONT described = acquireFont({"Liberation Serif", 14, true, false, false});
    EXPECT_EQ(HFONT(SendMessageA(box, WM_GETFONT, 0, 0)), described);
    releaseFont(described);
    EXPECT_EQ(SendMessageA(box, BM_GETCHECK, 0, 0), BST_CHECKED);
    SendMessageA(box, BM_CLICK, 0, 0);
    SendMessageA(box, BM_CLICK, 0, 0);
    EXPECT_EQ(gBoxValues, (std::vector<int32_t>{0, 1}));
    checkBoxValueSetter(b, 0, 0);  // State and Value are the same check
    EXPECT_EQ(SendMessageA(box, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(gBoxValues.size(), 2u);  // setting the value raises nothing
    unlockString(name);
    RuntimeCloseWindow(o);
    RuntimeUnlockObject(o);
  });
}

// Scroll notifications sent the way the bar sends them to its window: each
// code moves the value by its step, clamped to the range, all beyond 65535;
// a move that changes nothing raises nothing.
TEST_F(StandardControls, AScrollBarMovesBeyond16BitsAndRaisesValueChangedOnChange) {
  runTwiceWithoutGdiGrowth([&] {
    gBarValues.clear();
    const auto desc = windowDescription({{kBar,
                                          {{"Name", "S"},
                                           {"Left", "10"},
                                           {"Top", "10"},
                                           {"Width", "200"},
                                           {"Height", "16"},
                                           {"Minimum", "60000"},
                                           {"Maximum", "200000"},
                                           {"Value", "70000"},
                                           {"LineStep", "5"},
                                           {"PageStep", "50000"}}}});
    Object* o = RuntimeCreateWindow(desc.data(), nullptr);
    ASSERT_NE(o, nullptr);
    String* name = newString("S");
    Object* b = RuntimeControlFetch(o, name);
    ASSERT_NE(b, nullptr);
    const HWND bar = HWND(uintptr_t(controlMacControlHandleGetter(b)));
    const HWND window = GetParent(bar);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(GetWindowLongA(bar, GWL_STYLE) & SBS_VERT, 0);  // wider than tall
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 70000);
    for (int code : {SB_LINEDOWN, SB_PAGEDOWN, SB_PAGEDOWN, SB_PAGEDOWN, SB_BOTTOM, SB_LINEUP,
                     SB_TOP, SB_PAGEUP})
      SendMessageA(window, WM_HSCROLL, MAKEWPARAM(code, 0), LPARAM(bar));
    EXPECT_EQ(gBarValues, (std::vector<int32_t>{70005, 120005, 170005, 200000, 199995, 60000}));
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 60000);
    scrollerPropSetter(b, 1, 300000);  // clamped to the range
    EXPECT_EQ(scrollerPropGetter(b, 1), 200000);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 200000);
    unlockString(name);
    RuntimeCloseWindow(o);
    RuntimeUnlockObject(o);
  });
}

// The trackbar moves itself on keys (its own message handling) and tells
// the window; the slider reads the 32-bit position back.
TEST_F(StandardControls, ASliderReadsItsPositionBeyond16Bits) {
  runTwiceWithoutGdiGrowth([&] {
    gBarValues.clear();
    const auto desc = windowDescription({{kSlide,
                                          {{"Name", "T"},
                                           {"Left", "10"},
                                           {"Top", "10"},
                                           {"Width", "200"},
                                           {"Height", "30"},
                                           {"Minimum", "0"},
                                           {"Maximum", "200000"},
                                           {"Value", "70000"},
                                           {"LineStep", "7"},
                                           {"PageStep", "60000"}}}});
    Object* o = RuntimeCreateWindow(desc.data(), nullptr);
    ASSERT_NE(o, nullptr);
    String* name = newString("T");
    Object* t = RuntimeControlFetch(o, name);
    ASSERT_NE(t, nullptr);
    const HWND bar = HWND(uintptr_t(controlMacControlHandleGetter(t)));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(SendMessageA(bar, TBM_GETPOS, 0, 0), 70000);
    EXPECT_EQ(SendMessageA(bar, TBM_GETRANGEMAX, 0, 0), 200000);
    for (WPARAM key : {VK_RIGHT, VK_NEXT, VK_END}) SendMessageA(bar, WM_KEYDOWN, key, 0);
    EXPECT_EQ(gBarValues, (std::vector<int32_t>{70007, 130007, 200000}));
    EXPECT_EQ(scrollerPropGetter(t, 1), 200000);
    unlockString(name);
    RuntimeCloseWindow(o);
    RuntimeUnlockObject(o);
  });
}

TEST_F(StandardControls, ATimerStartsOffWithASecondAndAPeriodBelowOneBecomesOne) {
  Object* t = newTick();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(timerModeGetter(t, 0), 0);
  EXPECT_EQ(timerPeriodGetter(t, 0), 1000);
  for (int32_t p : {0, -5}) {
    timerPeriodSetter(t, 0, p);
    EXPECT_EQ(timerPeriodGetter(t, 0), 1);
  }
  timerPeriodSetter(t, 0, 20);
  pumpFor(60);
  EXPECT_EQ(gActions, 0);  // off: never fires
  unlockObject(t);
}

// Counted over one second, within a tenth of the expected number, with
// periods at and above the native timer's 10 ms floor and below the
// 16 ms system tick.
TEST_F(StandardControls, AMultipleTimerFiresAtItsPeriod) {
  for (int32_t period : {10, 16, 50}) {
    gActions = 0;
    Object* t = newTick();
    timerPeriodSetter(t, 0, period);
    timerModeSetter(t, 0, 2);
    pumpFor(1000);
    timerModeSetter(t, 0, 0);
    const int expected = 1000 / period;
    EXPECT_NEAR(gActions, expected, expected / 10) << "period " << period;
    unlockObject(t);
  }
}

TEST_F(StandardControls, AMultipleTimerCatchesUpAfterABlockedLoop) {
  Object* t = newTick();
  timerPeriodSetter(t, 0, 10);
  const DWORD started = timeGetTime();
  timerModeSetter(t, 0, 2);
  Sleep(200);  // the loop is blocked: no tick is delivered
  pumpFor(25);
  EXPECT_GE(gActions, 20);
  EXPECT_LE(gActions, int((timeGetTime() - started) / 10));  // never ahead of the clock
  unlockObject(t);
}

TEST_F(StandardControls, ASingleTimerFiresOnceAndTurnsItselfOff) {
  Object* t = newTick();
  timerPeriodSetter(t, 0, 15);
  timerModeSetter(t, 0, 1);
  pumpFor(120);
  EXPECT_EQ(gActions, 1);
  EXPECT_EQ(timerModeGetter(t, 0), 0);
  unlockObject(t);
}

// Handlers changing the timer while it catches up: turning it off stops the
// remaining Actions of that tick; releasing the last reference is safe
// (the timer is held while Action runs) and it is then gone.
TEST_F(StandardControls, HandlersMayStopOrReleaseTheTimerTheyRunOn) {
  Object* t = newTick();
  timerPeriodSetter(t, 0, 10);
  timerModeSetter(t, 0, 2);
  gOnAction = [](Object* o) { timerModeSetter(o, 0, 0); };
  Sleep(100);
  pumpFor(40);
  EXPECT_EQ(gActions, 1);

  gActions = 0;
  gOnAction = [](Object* o) {
    gOnAction = nullptr;
    unlockObject(o);  // the test's only reference
  };
  timerModeSetter(t, 0, 2);
  Sleep(100);
  pumpFor(40);
  EXPECT_EQ(gActions, 1);  // gone after the handler: no more Actions
}

}  // namespace
}  // namespace quil
