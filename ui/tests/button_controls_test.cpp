// Push buttons, radio buttons, static text, group boxes and shapes under
// Wine: presses by click, Return, Escape, mnemonic and code; the default
// frame following the focus; radio groups by geometry; the shapes' and
// static text's properties and the line's pane following its end points.
// Handlers are cdecl C++ functions, called exactly as compiled code is.
// Live objects and the process's windows are back to their start after
// every test; GDI objects do not grow over a repeated round.
#include <windows.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "description_builder.h"
#include "gdi_object_count.h"
#include "runtime/core/block_allocator.h"
#include "runtime/core/class_registry.h"
#include "runtime/core/class_table.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/failed_assertion.h"
#include "runtime/core/object_model.h"
#include "runtime/objects/language_classes.h"
#include "ui/create_window.h"
#include "ui/default_buttons.h"
#include "ui/language_objects.h"
#include "ui/shortcut_table.h"
#include "ui/shortcut_text.h"
#include "ui/standard_controls.h"
#include "ui/window_layer.h"
#include "window_count.h"

namespace quil {
namespace {

using testing::ControlText;
using testing::DescriptionBuilder;
using testing::processWindows;
using testing::placed;
using testing::Properties;

std::vector<std::string> gActions;  // the Name of each control whose Action ran

std::string nameOf(Object* o) {
  StringRecord* s = asControl(o)->name;
  return s ? std::string(reinterpret_cast<const char*>(stringBytes(s)), size_t(stringLength(s)))
           : std::string();
}

std::function<void(Object*)> gOnAction;

extern "C" void __cdecl controlAction(Object* o) {
  gActions.push_back(nameOf(o));
  if (gOnAction) gOnAction(o);
}

uint32_t w(const void* p) { return uint32_t(uintptr_t(p)); }
uint32_t s(const char* t) { return w(newString(t)); }

enum : int32_t {
  kWindow,
  kPushButton,
  kRadioButton,
  kStaticText,
  kGroupBox,
  kRectangle,
  kOval,
  kRoundRectangle,
  kLine,
  kTestWindow,
  kButton,
  kRadio,
  kClassCount
};

std::vector<std::vector<uint32_t>> descriptions() {
  return {
      {1, s("Window")},
      {1, s("PushButton")},
      {1, s("RadioButton")},
      {1, s("StaticText")},
      {1, s("GroupBox")},
      {1, s("Rectangle")},
      {1, s("Oval")},
      {1, s("RoundRectangle")},
      {1, s("Line")},
      {0, 120, s("TestWindow"), kWindow, 0, 0, 0, 0, 0, 0, 0},
      {0, 120, s("Button"), kPushButton, 0, 0, 0, 0, 1, s("Action"), w((void*)&controlAction), 0, 0,
       0},
      {0, 124, s("Radio"), kRadioButton, 0, 0, 0, 0, 1, s("Action"), w((void*)&controlAction), 0, 0,
       0},
  };
}

std::vector<uint8_t> windowDescription(const std::vector<ControlText>& controls) {
  return testing::windowDescription(kTestWindow, 400, 240, controls);
}

// A window built from a description, closed and released at the end.
class OpenWindow {
 public:
  explicit OpenWindow(const std::vector<ControlText>& controls)
      : description_(windowDescription(controls)),
        window_(RuntimeCreateWindow(description_.data(), nullptr)) {}
  ~OpenWindow() {
    if (!window_) return;
    RuntimeCloseWindow(window_);
    RuntimeUnlockObject(window_);
  }
  Object* control(const char* name) const {
    String* key = newString(name);
    Object* c = RuntimeControlFetch(window_, key);
    unlockString(key);
    return c;
  }
  HWND hwndOf(const char* name) const {
    return HWND(uintptr_t(controlMacControlHandleGetter(control(name))));
  }
  HWND hwnd() const { return HWND(uintptr_t(getterWinHWND(window_))); }
  // A key press as the main loop offers it before dispatch.
  bool key(WPARAM vk) const {
    MSG m = {};
    m.hwnd = GetFocus() ? GetFocus() : hwnd();
    m.message = WM_KEYDOWN;
    m.wParam = vk;
    return offerKeyToDefaultButtons(m);
  }
  Object* window() const { return window_; }

 private:
  std::vector<uint8_t> description_;
  Object* window_;
};

bool looksDefault(HWND button) { return (GetWindowLongA(button, GWL_STYLE) & 0xF) == 1; }
bool checked(HWND radio) { return SendMessageA(radio, BM_GETCHECK, 0, 0) == BST_CHECKED; }

class ButtonControls : public ::testing::Test {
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
    gActions.clear();
    gOnAction = nullptr;
    liveBefore_ = RuntimeDebugObjectCount(nullptr);
    windowsBefore_ = processWindows();
    shortcutsBefore_ = shortcutCount();
  }
  void TearDown() override {
    gOnAction = nullptr;
    EXPECT_EQ(RuntimeDebugObjectCount(nullptr), liveBefore_);
    EXPECT_EQ(processWindows(), windowsBefore_);
    EXPECT_EQ(shortcutCount(), shortcutsBefore_);  // mnemonics go with their buttons
  }
  // System caches filled by a first window are no leak: the count is
  // compared between a first and a second round of the same work.
  static void runTwiceWithoutGdiGrowth(const std::function<void()>& body) {
    body();
    const int afterFirst = testing::gdiObjectCount();
    body();
    EXPECT_EQ(testing::gdiObjectCount(), afterFirst);
  }
  int32_t liveBefore_ = 0;
  int windowsBefore_ = 0;
  size_t shortcutsBefore_ = 0;
};

TEST_F(ButtonControls, APushButtonIsPressedByClickCodeAndMnemonicButNotWhileDisabled) {
  runTwiceWithoutGdiGrowth([&] {
    gActions.clear();
    OpenWindow win({{kButton, placed("OK", 10, 10, 80, 24, {{"Caption", "&Open"}})},
                    {kButton, placed("Off", 100, 10, 80, 24, {{"Enabled", "False"}})}});
    ASSERT_NE(win.window(), nullptr);
    const HWND ok = win.hwndOf("OK");
    char caption[16] = "";
    GetWindowTextA(ok, caption, sizeof caption);
    EXPECT_STREQ(caption, "&Open");
    SendMessageA(ok, BM_CLICK, 0, 0);
    pushButtonPush(win.control("OK"));
    EXPECT_TRUE(runShortcut(kShortcutAlt, 'O'));
    SendMessageA(win.hwndOf("Off"), BM_CLICK, 0, 0);
    pushButtonPush(win.control("Off"));
    EXPECT_EQ(gActions, (std::vector<std::string>{"OK", "OK", "OK"}));
  });
}

// Return presses the default button, or the push button holding the focus,
// and goes on to the window; Escape presses the cancel button and is
// consumed. Hidden or disabled buttons are passed over.
TEST_F(ButtonControls, ReturnAndEscapePressTheDefaultAndCancelButtons) {
  runTwiceWithoutGdiGrowth([&] {
    gActions.clear();
    OpenWindow win(
        {{kButton, placed("Hidden", 10, 10, 80, 24, {{"Default", "True"}, {"Visible", "False"}})},
         {kButton, placed("Go", 100, 10, 80, 24, {{"Default", "True"}})},
         {kButton, placed("Stop", 190, 10, 80, 24, {{"Cancel", "True"}})},
         {kButton, placed("Other", 280, 10, 80, 24)}});
    ASSERT_NE(win.window(), nullptr);
    SetFocus(win.hwnd());
    EXPECT_FALSE(win.key(VK_RETURN));
    EXPECT_TRUE(win.key(VK_ESCAPE));
    EXPECT_FALSE(win.key('A'));
    EXPECT_EQ(gActions, (std::vector<std::string>{"Go", "Stop"}));
    EXPECT_TRUE(looksDefault(win.hwndOf("Go")));
    EXPECT_FALSE(looksDefault(win.hwndOf("Other")));

    // The focus on another push button takes the frame and the Return.
    gActions.clear();
    SetFocus(win.hwndOf("Other"));
    EXPECT_TRUE(looksDefault(win.hwndOf("Other")));
    EXPECT_FALSE(looksDefault(win.hwndOf("Go")));
    win.key(VK_RETURN);
    SetFocus(win.hwnd());
    EXPECT_TRUE(looksDefault(win.hwndOf("Go")));
    EXPECT_FALSE(looksDefault(win.hwndOf("Other")));

    // Without a default button Return presses nothing.
    pushButtonDefaultSetter(win.control("Go"), 0, 0);
    EXPECT_FALSE(looksDefault(win.hwndOf("Go")));
    win.key(VK_RETURN);
    EXPECT_EQ(gActions, (std::vector<std::string>{"Other"}));
  });
}

// The cancel button's Action closes its window: the press finishes on a
// button held until it returns, and the window is gone afterwards.
TEST_F(ButtonControls, AnActionMayCloseItsWindow) {
  OpenWindow win({{kButton, placed("Stop", 10, 10, 80, 24, {{"Cancel", "True"}})}});
  ASSERT_NE(win.window(), nullptr);
  const HWND window = win.hwnd();
  gOnAction = [](Object* o) {
    Object* owner = controlWindowGetter(o);
    RuntimeCloseWindow(owner);
    RuntimeUnlockObject(owner);
  };
  EXPECT_TRUE(win.key(VK_ESCAPE));
  EXPECT_EQ(gActions, (std::vector<std::string>{"Stop"}));
  EXPECT_FALSE(IsWindow(window));
  EXPECT_FALSE(win.key(VK_ESCAPE));  // nothing left to press
}

// Two radios inside a group box and two beside it form two groups.
TEST_F(ButtonControls, RadioButtonsInAndBesideAGroupBoxFormTwoGroups) {
  runTwiceWithoutGdiGrowth([&] {
    gActions.clear();
    OpenWindow win({{kGroupBox, placed("Box", 10, 10, 180, 100, {{"Caption", "Inside"}})},
                    {kRadio, placed("In1", 20, 30, 150, 20, {{"Value", "True"}})},
                    {kRadio, placed("In2", 20, 60, 150, 20)},
                    {kRadio, placed("Out1", 200, 30, 150, 20, {{"Value", "True"}})},
                    {kRadio, placed("Out2", 200, 60, 150, 20, {{"Value", "True"}})}});
    ASSERT_NE(win.window(), nullptr);
    // Described checked twice in one group: the later one keeps the check.
    EXPECT_TRUE(checked(win.hwndOf("In1")));
    EXPECT_FALSE(checked(win.hwndOf("Out1")));
    EXPECT_TRUE(checked(win.hwndOf("Out2")));
    EXPECT_TRUE(gActions.empty());  // building raises nothing

    SendMessageA(win.hwndOf("In2"), BM_CLICK, 0, 0);
    EXPECT_TRUE(checked(win.hwndOf("In2")));
    EXPECT_FALSE(checked(win.hwndOf("In1")));
    EXPECT_TRUE(checked(win.hwndOf("Out2")));  // the other group keeps its check
    EXPECT_EQ(radioValueGetter(win.control("In1")), 0);

    SendMessageA(win.hwndOf("In2"), BM_CLICK, 0, 0);  // already checked: no new Action
    radioValueSetter(win.control("Out1"), 0, 1);
    EXPECT_TRUE(checked(win.hwndOf("Out1")));
    EXPECT_FALSE(checked(win.hwndOf("Out2")));
    EXPECT_TRUE(checked(win.hwndOf("In2")));
    radioValueSetter(win.control("Out1"), 0, 0);
    EXPECT_FALSE(checked(win.hwndOf("Out1")));
    EXPECT_EQ(gActions, (std::vector<std::string>{"In2", "Out1"}));
  });
}

// A radio on tab page 2 leaves one on page 1 alone, though they overlap.
TEST_F(ButtonControls, RadioGroupsStayOnTheirTabPage) {
  OpenWindow win({{kRadio, placed("Page1", 10, 10, 150, 20, {{"TabPanelIndex", "1"}})},
                  {kRadio, placed("Page2", 10, 10, 150, 20, {{"TabPanelIndex", "2"}})}});
  ASSERT_NE(win.window(), nullptr);
  radioValueSetter(win.control("Page1"), 0, 1);
  radioValueSetter(win.control("Page2"), 0, 1);
  EXPECT_EQ(radioValueGetter(win.control("Page1")), 1);
  EXPECT_EQ(radioValueGetter(win.control("Page2")), 1);
}

TEST_F(ButtonControls, StaticTextDrawsItsTextLighterWhileDeactivated) {
  const struct {
    int32_t colour, deactivated;
  } cases[] = {{0x000000, 0x606060}, {0xFFFFFF, 0x9F9F9F}, {0xFF0080, 0x9F6080}};
  for (const auto& c : cases) EXPECT_EQ(deactivatedTextColour(c.colour), c.deactivated);
}

// The line's pane covers its end points and its pen to the right and
// below, and follows the end points as they move.
TEST_F(ButtonControls, ALinesPaneFollowsItsEndPoints) {
  runTwiceWithoutGdiGrowth([&] {
    OpenWindow win({{kLine,
                     {{"Name", "L"},
                      {"X1", "50"},
                      {"Y1", "40"},
                      {"X2", "10"},
                      {"Y2", "20"},
                      {"BorderWidth", "3"}}}});
    ASSERT_NE(win.window(), nullptr);
    const HWND line = win.hwndOf("L");
    ASSERT_NE(line, nullptr);
    const auto placeOf = [&] {
      RECT r;
      GetWindowRect(line, &r);
      MapWindowPoints(nullptr, win.hwnd(), reinterpret_cast<POINT*>(&r), 2);
      return std::vector<LONG>{r.left, r.top, r.right, r.bottom};
    };
    EXPECT_EQ(placeOf(), (std::vector<LONG>{10, 20, 53, 43}));
    EXPECT_EQ(GetWindowLongA(line, GWL_EXSTYLE) & WS_EX_TRANSPARENT, WS_EX_TRANSPARENT);
    linePosSetter(win.control("L"), 1, 120);  // X2
    EXPECT_EQ(linePosGetter(win.control("L"), 1), 120);
    EXPECT_EQ(placeOf(), (std::vector<LONG>{50, 20, 123, 43}));
  });
}

}  // namespace
}  // namespace quil
