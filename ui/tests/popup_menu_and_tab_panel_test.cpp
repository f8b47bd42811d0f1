// The pop-up menu and the tab panel under Wine: rows from InitialValue and
// the row entry points with their bounds, the selection and its Change; tabs
// from TabDefinition, the pages shown and hidden by Value and by a click on
// a tab, and notifications of controls on a page reaching their panes
// through the tab control. Handlers are cdecl functions, called as compiled
// code is; failed assertions are collected, a raise as "raise <class>". Live objects and the
// process's windows are back to their start after every test; GDI objects do not grow over a
// repeated round.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "array_variant_test_support.h"
#include "description_builder.h"
#include "gdi_object_count.h"
#include "runtime/core/block_allocator.h"
#include "runtime/core/class_registry.h"
#include "runtime/core/class_table.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/failed_assertion.h"
#include "runtime/core/object_model.h"
#include "runtime/objects/language_classes.h"
#include "ui/focus_order.h"
#include "ui/language_objects.h"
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

std::vector<std::string> gEvents;  // "Change <ListIndex or Value>", "Action <Value>"

extern "C" void __cdecl popupChange(Object* p) {
  gEvents.push_back("Change " + std::to_string(RuntimePopupSelectionGetter(p)));
}
extern "C" void __cdecl panelChange(Object* t) {
  gEvents.push_back("Change " + std::to_string(tabPanelValueGetter(t)));
}
extern "C" void __cdecl boxAction(Object* b) {
  gEvents.push_back("Action " + std::to_string(checkBoxValueGetter(b, 0)));
}

uint32_t w(const void* p) { return uint32_t(uintptr_t(p)); }
uint32_t s(const char* t) { return w(newString(t)); }

enum : int32_t {
  kWindow,
  kPopupMenu,
  kTabPanel,
  kCheckBox,
  kTestWindow,
  kPopup,
  kPanel,
  kBox,
  kClassCount
};

std::vector<std::vector<uint32_t>> descriptions() {
  return {
      {1, s("Window")},
      {1, s("PopupMenu")},
      {1, s("TabPanel")},
      {1, s("CheckBox")},
      {0, 120, s("TestWindow"), kWindow, 0, 0, 0, 0, 0, 0, 0},
      {0, 124, s("Popup"), kPopupMenu, 0, 0, 0, 0, 1, s("Change"), w((void*)&popupChange), 0, 0, 0},
      {0, 124, s("Panel"), kTabPanel, 0, 0, 0, 0, 1, s("Change"), w((void*)&panelChange), 0, 0, 0},
      {0, 132, s("Box"), kCheckBox, 0, 0, 0, 0, 1, s("Action"), w((void*)&boxAction), 0, 0, 0},
  };
}

std::vector<uint8_t> windowDescription(const std::vector<ControlText>& controls) {
  return testing::windowDescription(kTestWindow, 400, 300, controls);
}

std::string text(String* s) {
  std::string t(reinterpret_cast<const char*>(stringBytes(s)), size_t(stringLength(s)));
  unlockString(s);
  return t;
}

HWND nativeOf(Object* control) { return HWND(uintptr_t(controlMacControlHandleGetter(control))); }

class PopupAndTabs : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    initBlockAllocator();
    setFailedAssertionHandler(testing::recordReport);
    registerLanguageClasses();
    startWindowLayer();
    static std::vector<std::vector<uint32_t>> descs = descriptions();
    static std::vector<uint32_t> table;
    table.push_back(uint32_t(descs.size()));
    for (auto& d : descs) table.push_back(w(d.data()));
    ASSERT_TRUE(buildClassTable(table.data()));
  }
  void SetUp() override {
    gEvents.clear();
    testing::reports().clear();
    liveBefore_ = RuntimeDebugObjectCount(nullptr);
    windowsBefore_ = processWindows();
  }
  void TearDown() override {
    closeWindow();
    EXPECT_EQ(RuntimeDebugObjectCount(nullptr), liveBefore_);
    EXPECT_EQ(processWindows(), windowsBefore_);
  }
  Object* open(const std::vector<ControlText>& controls) {
    const auto desc = windowDescription(controls);
    window_ = RuntimeCreateWindow(desc.data(), nullptr);
    return window_;
  }
  Object* fetch(const char* name) {
    String* key = newString(name);
    Object* c = RuntimeControlFetch(window_, key);
    unlockString(key);
    return c;
  }
  void closeWindow() {
    if (!window_) return;
    RuntimeCloseWindow(window_);
    RuntimeUnlockObject(window_);
    window_ = nullptr;
  }
  // A window's first native controls fill system caches kept for the
  // process's lifetime: a leak shows as growth over a second round.
  void runTwiceWithoutGdiGrowth(const std::function<void()>& body) {
    body();
    closeWindow();
    const int afterFirst = testing::gdiObjectCount();
    body();
    closeWindow();
    EXPECT_EQ(testing::gdiObjectCount(), afterFirst);
  }
  std::vector<std::string> takeReports() { return std::exchange(testing::reports(), {}); }

  Object* window_ = nullptr;
  int32_t liveBefore_ = 0;
  int windowsBefore_ = 0;
};

const std::vector<std::string> kOutOfBounds = {"raise OutOfBoundsException"};

std::vector<std::string> rowsOf(Object* popup) {
  std::vector<std::string> rows;
  for (int32_t i = 0; i < RuntimePopupCountGetter(popup); ++i)
    rows.push_back(text(RuntimePopupGetRow(popup, i)));
  return rows;
}

TEST_F(PopupAndTabs, InitialValueGivesARowForEachPieceAndAnEarlyListIndexSelectsSilently) {
  struct Case {
    const char* initialValue;
    const char* listIndex;
    std::vector<std::string> rows;
    int32_t selection;
  };
  const Case cases[] = {
      {"a\rb\r", "1", {"a", "b"}, 1},
      {"a\rb\rc", "2", {"a", "b", "c"}, 2},
      {"", "-1", {}, -1},
      {"a\rb", "5", {"a", "b"}, -1},  // a row the list does not have selects nothing
  };
  for (const Case& c : cases) {
    ASSERT_NE(
        open({{kPopup, placed("P", 10, 10, 150, 22,
                              {{"InitialValue", c.initialValue}, {"ListIndex", c.listIndex}})}}),
        nullptr);
    Object* p = fetch("P");
    ASSERT_NE(p, nullptr);
    char cls[32] = "";
    GetClassNameA(nativeOf(p), cls, sizeof cls);
    EXPECT_STREQ(cls, "ComboBox");
    EXPECT_EQ(rowsOf(p), c.rows) << c.initialValue;
    EXPECT_EQ(RuntimePopupSelectionGetter(p), c.selection) << c.initialValue;
    EXPECT_EQ(text(popupTextGetter(p)), c.selection >= 0 ? c.rows[size_t(c.selection)] : "");
    closeWindow();
  }
  EXPECT_TRUE(gEvents.empty());
}

// The user's choice comes as CBN_SELCHANGE through the window's router; a
// ListIndex set by code raises Change only when the selection moves.
TEST_F(PopupAndTabs, ChangeFollowsTheSelectionFromTheListAndFromListIndex) {
  runTwiceWithoutGdiGrowth([&] {
    gEvents.clear();
    ASSERT_NE(open({{kPopup, placed("P", 10, 10, 150, 22,
                                    {{"InitialValue", "red\rgreen\rblue"}, {"Bold", "True"}})}}),
              nullptr);
    Object* p = fetch("P");
    const HWND list = nativeOf(p);
    SetFocus(list);
    SendMessageA(list, WM_KEYDOWN, VK_DOWN, 0);  // the list moves and tells its window
    SendMessageA(list, WM_KEYDOWN, VK_DOWN, 0);
    RuntimePopupSelectionSetter(p, 0, 1);  // already selected: no Change
    RuntimePopupSelectionSetter(p, 0, 2);
    RuntimePopupSelectionSetter(p, 0, -1);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"Change 0", "Change 1", "Change 2", "Change -1"}));
    EXPECT_EQ(text(popupTextGetter(p)), "");
    EXPECT_EQ(text(RuntimePopupGetString(p)), "");
  });
}

TEST_F(PopupAndTabs, RowEntryPointsKeepTagsAndSelectionAndRefuseRowsOutOfBounds) {
  ASSERT_NE(open({{kPopup, placed("P", 10, 10, 150, 22)}}), nullptr);
  Object* p = fetch("P");
  String* one = newString("one");
  String* two = newString("two");
  String* zero = newString("zero");
  RuntimePopupAddRow(p, one);
  RuntimePopupAddRow(p, two);
  RuntimePopupInsertRow(p, 0, zero);
  RuntimePopupAddSeparator(p);
  EXPECT_EQ(rowsOf(p), (std::vector<std::string>{"zero", "one", "two", "-"}));
  RuntimePopupSetRowTag(p, 1, 0x12345678);
  RuntimePopupSelectionSetter(p, 0, 1);
  RuntimePopupSetRow(p, 1, two);  // a new text keeps the tag and the selection
  EXPECT_EQ(text(RuntimePopupGetRow(p, 1)), "two");
  EXPECT_EQ(RuntimePopupGetRowTag(p, 1), 0x12345678);
  EXPECT_EQ(RuntimePopupSelectionGetter(p), 1);
  RuntimePopupRemoveRow(p, 0);
  EXPECT_EQ(rowsOf(p), (std::vector<std::string>{"two", "two", "-"}));
  EXPECT_TRUE(takeReports().empty());

  // Every row access beyond the rows raises; inserting after the last row is allowed.
  const std::vector<std::pair<const char*, std::function<void()>>> outside = {
      {"get -1", [&] { unlockString(RuntimePopupGetRow(p, -1)); }},
      {"get 3", [&] { unlockString(RuntimePopupGetRow(p, 3)); }},
      {"set 3", [&] { RuntimePopupSetRow(p, 3, one); }},
      {"remove 3", [&] { RuntimePopupRemoveRow(p, 3); }},
      {"insert 4", [&] { RuntimePopupInsertRow(p, 4, one); }},
      {"insert -1", [&] { RuntimePopupInsertRow(p, -1, one); }},
      {"tag 3", [&] { RuntimePopupGetRowTag(p, 3); }},
      {"set tag -1", [&] { RuntimePopupSetRowTag(p, -1, 1); }},
      {"select 3", [&] { RuntimePopupSelectionSetter(p, 0, 3); }},
      {"select -2", [&] { RuntimePopupSelectionSetter(p, 0, -2); }},
  };
  for (const auto& [what, call] : outside) {
    call();
    EXPECT_EQ(takeReports(), kOutOfBounds) << what;
  }
  EXPECT_EQ(rowsOf(p), (std::vector<std::string>{"two", "two", "-"}));
  RuntimePopupInsertRow(p, 3, one);
  EXPECT_TRUE(takeReports().empty());
  RuntimePopupEmpty(p);
  EXPECT_EQ(RuntimePopupCountGetter(p), 0);
  EXPECT_EQ(RuntimePopupSelectionGetter(p), -1);
  for (String* t : {one, two, zero}) unlockString(t);
}

// A pop-up menu object that never got its pane has no rows: the count is 0
// (not a failure), rows are not kept, and ListIndex is only stored.
TEST_F(PopupAndTabs, APopupMenuWithoutPaneCountsNoRows) {
  Object* p = newObjectOfClassAt(kPopup);
  String* row = newString("row");
  RuntimePopupAddRow(p, row);
  EXPECT_EQ(RuntimePopupCountGetter(p), 0);
  EXPECT_TRUE(takeReports().empty());
  RuntimePopupSelectionSetter(p, 0, 4);
  EXPECT_EQ(RuntimePopupSelectionGetter(p), 4);
  EXPECT_EQ(text(popupTextGetter(p)), "");
  unlockString(RuntimePopupGetRow(p, 0));
  EXPECT_EQ(takeReports(), kOutOfBounds);
  EXPECT_TRUE(gEvents.empty());
  unlockString(row);
  unlockObject(p);
}

// A tab panel with a check box on each of its two first pages, both at the
// same place, and one outside the panel (no page).
std::vector<ControlText> pagedWindow(const char* value) {
  return {
      {kPanel,
       placed("T", 10, 10, 300, 200, {{"TabDefinition", "One\rTwo\rThree"}, {"Value", value}})},
      {kBox, placed("OnOne", 30, 60, 120, 20, {{"TabPanelIndex", "1"}, {"Caption", "one"}})},
      {kBox, placed("OnTwo", 30, 60, 120, 20, {{"TabPanelIndex", "2"}, {"Caption", "two"}})},
      {kBox, placed("Outside", 10, 250, 120, 20, {{"Caption", "outside"}})},
  };
}

struct Visibility {
  bool one, two, outside;
  bool operator==(const Visibility& o) const {
    return one == o.one && two == o.two && outside == o.outside;
  }
};
std::ostream& operator<<(std::ostream& os, const Visibility& v) {
  return os << v.one << v.two << v.outside;
}

TEST_F(PopupAndTabs, ValueShowsItsPageWithoutChangeAndIgnoresTabsThePanelLacks) {
  struct Case {
    const char* described;
    int32_t initial;
    int32_t set;
    int32_t after;
  };
  const Case cases[] = {
      {"0", 0, 1, 1},  {"1", 1, 0, 0}, {"1", 1, 2, 2},  // a page without controls hides both
      {"0", 0, 3, 0},                                   // no fourth tab: ignored
      {"1", 1, -1, 1}, {"7", 0, 1, 1},  // a described Value beyond the tabs starts on the first
  };
  for (const Case& c : cases) {
    ASSERT_NE(open(pagedWindow(c.described)), nullptr);
    Object* t = fetch("T");
    const HWND tabs = nativeOf(t);
    char cls[32] = "";
    GetClassNameA(tabs, cls, sizeof cls);
    EXPECT_STREQ(cls, WC_TABCONTROLA);
    EXPECT_EQ(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0), 3);
    const HWND one = nativeOf(fetch("OnOne")), two = nativeOf(fetch("OnTwo"));
    const HWND outside = nativeOf(fetch("Outside"));
    EXPECT_EQ(GetParent(one), tabs);  // the page's controls live in the tab control
    EXPECT_NE(GetParent(outside), tabs);
    const auto visible = [&] {
      return Visibility{IsWindowVisible(one) != 0, IsWindowVisible(two) != 0,
                        IsWindowVisible(outside) != 0};
    };
    EXPECT_EQ(tabPanelValueGetter(t), c.initial) << c.described;
    EXPECT_EQ(visible(), (Visibility{c.initial == 0, c.initial == 1, true})) << c.described;
    tabPanelValueSetter(t, 0, c.set);
    EXPECT_EQ(tabPanelValueGetter(t), c.after) << c.set;
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), c.after);
    EXPECT_EQ(visible(), (Visibility{c.after == 0, c.after == 1, true})) << c.set;
    closeWindow();
  }
  EXPECT_TRUE(gEvents.empty());
}

// A click on a tab: the tab control selects it and tells its window
// (TCN_SELCHANGE); the pages follow before Change sees the new Value. A
// click on a check box of the page reaches the check box through the tab
// control, its native parent.
TEST_F(PopupAndTabs, AClickedTabShowsItsPageAndControlsOnPagesHearTheirClicks) {
  runTwiceWithoutGdiGrowth([&] {
    gEvents.clear();
    ASSERT_NE(open(pagedWindow("0")), nullptr);
    Object* t = fetch("T");
    const HWND tabs = nativeOf(t);
    const HWND one = nativeOf(fetch("OnOne")), two = nativeOf(fetch("OnTwo"));
    SendMessageA(one, BM_CLICK, 0, 0);
    RECT r;
    ASSERT_TRUE(SendMessageA(tabs, TCM_GETITEMRECT, 1, LPARAM(&r)));
    const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    SendMessageA(tabs, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(tabs, WM_LBUTTONUP, 0, at);
    EXPECT_FALSE(IsWindowVisible(one));
    EXPECT_TRUE(IsWindowVisible(two));
    SendMessageA(two, BM_CLICK, 0, 0);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"Action 1", "Change 1", "Action 1"}));
  });
}

// Tab walks the controls in control order among those shown: the page's
// controls follow the tab control, a hidden page's are passed over, and the
// walk wraps around. The focus on a page that is hidden goes to the tab
// control.
TEST_F(PopupAndTabs, TabMovesTheFocusWithinTheShownPage) {
  ASSERT_NE(open(pagedWindow("0")), nullptr);
  Object* t = fetch("T");
  const HWND tabs = nativeOf(t), one = nativeOf(fetch("OnOne")), two = nativeOf(fetch("OnTwo"));
  const HWND outside = nativeOf(fetch("Outside"));
  const auto pressTab = [] {
    const MSG key = {GetFocus(), WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
    return moveFocusOnTab(key);
  };
  SetFocus(tabs);
  std::vector<HWND> visited;
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(pressTab());
    visited.push_back(GetFocus());
  }
  EXPECT_EQ(visited, (std::vector<HWND>{one, outside, tabs}));
  EXPECT_TRUE(pressTab());
  EXPECT_EQ(GetFocus(), one);
  tabPanelValueSetter(t, 0, 1);
  EXPECT_EQ(GetFocus(), tabs);
  EXPECT_TRUE(pressTab());
  EXPECT_EQ(GetFocus(), two);
  const MSG other = {two, WM_KEYDOWN, VK_SPACE, 0, 0, {0, 0}};
  EXPECT_FALSE(moveFocusOnTab(other));
}

}  // namespace
}  // namespace quil
