// The menu layer under Wine: the bar built from a description, malformed
// descriptions refused with nothing left behind, identifiers, the enabling
// pass and greyed shortcuts, items leaving and re-entering native menus,
// menu arrays, the road of a chosen item, keys placed by the keyboard
// layout, and the bar outliving the window that held it. The "compiled"
// handlers are cdecl C++ functions, called exactly as compiled code is.
#include "ui/menu_bar.h"

#include <windows.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "menu_description_builder.h"
#include "runtime/core/block_allocator.h"
#include "runtime/core/class_table.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/events.h"
#include "runtime/core/failed_assertion.h"
#include "runtime/core/object_model.h"
#include "runtime/objects/builtins/global_objects.h"
#include "runtime/objects/language_classes.h"
#include "tools/sdk/image_format.h"
#include "ui/language_objects.h"
#include "ui/menu_description.h"
#include "ui/menu_dispatch.h"
#include "ui/shortcut_table.h"
#include "ui/shortcut_text.h"
#include "ui/window_layer.h"

namespace quil {
namespace {

using testing::DescriptionBuilder;
using testing::menuRecord;

// Drives the menu layer through its public entry points with a small class table and sample
// descriptions, then checks the native Win32 menus, shortcuts and object counts that result. The
// class rows built by descriptions() are registered once per suite; each test then builds a bar
// from sampleBar() or a damaged variant and calls commands, shortcuts, clones or windows. The
// extern "C" handlers append to gLog, so a test can check exactly which handlers ran and in what
// order. TearDown destroys the bar and requires menus, shortcuts and live objects to be back at
// the baseline taken in SetUp, so every test must unlock what it locked.
std::vector<std::string> gLog;
std::vector<std::string> gAssertions;
// Read by itemEnableMenu on each enabling pass; SetUp resets it so Grey starts out refused.
bool gGreyAllowed = false;

std::string text(const StringRecord* s) { return std::string(cText(s), size_t(stringLength(s))); }

// Returns 1, which the later tests treat as the item having handled its own Action.
extern "C" uint32_t __cdecl itemAction(Object* item) {
  gLog.push_back("Action " + text(asMenuItem(item)->name));
  return 1;
}
extern "C" void __cdecl itemEnableMenu(Object* item) {
  // Every item is enabled except Grey, and Grey only while gGreyAllowed is set.
  if (text(asMenuItem(item)->name) != "Grey" || gGreyAllowed) RuntimeEnableMenu(item, 1);
}
extern "C" uint32_t __cdecl windowShared(Object*) {
  gLog.push_back("window Shared");
  return 1;
}
// Returns 0 so that dispatch goes on past the window, unlike windowShared.
extern "C" uint32_t __cdecl windowPassOn(Object*) {
  gLog.push_back("window PassOn");
  return 0;
}
// Also registered under the menu name Open, so one function serves two handler entries of TestApp.
extern "C" uint32_t __cdecl appPassOn(Object*) {
  gLog.push_back("app PassOn");
  return 0;
}
extern "C" uint32_t __cdecl appRecent(Object*, int32_t index) {
  gLog.push_back("app Recent " + std::to_string(index));
  return 1;
}
extern "C" void __cdecl appEnableMenuItems(Object*) { gLog.push_back("app EnableMenuItems"); }
extern "C" uint32_t __cdecl padMouseDown(Object*, int32_t x, int32_t y) {
  gLog.push_back("pad down " + std::to_string(x) + " " + std::to_string(y));
  return 1;
}

// Description slots are 32-bit words, so pointers to strings and handlers are stored as their low
// 32 bits.
uint32_t w(const void* p) { return uint32_t(uintptr_t(p)); }
uint32_t s(const char* t) { return w(newString(t)); }
constexpr uint32_t kMenuKey = uint32_t(kMenuHandlerHookKey);

// Each enumerator is the index of the row at the same position in descriptions(), so the two
// orders must agree; rows name their parent by this index, and kCount, one past the last row,
// serves as an out-of-range class.
enum : int32_t {
  kMenuItem,
  kQuitItem,
  kTraced,
  kWindow,
  kTestWindow,
  kApplication,
  kTestApp,
  kCanvas,
  kPad,
  kCount
};

// Rows starting with 1 carry only a name; rows starting with 0 carry a parent index, a handler
// count, then one triple per handler (name, function, flag), with kMenuKey as the flag on the
// entries the tests reach as menu handlers, and zero slots at the end.
std::vector<std::vector<uint32_t>> descriptions() {
  return {
      {1, s("MenuItem")},
      {1, s("QuitMenuItem")},
      {0, 84, s("TracedItem"), kMenuItem, 0, 0, 0, 0, 2, s("Action"), w((void*)&itemAction), 0,
       s("EnableMenu"), w((void*)&itemEnableMenu), 0, 0, 0},
      {1, s("Window")},
      {0, 120, s("TestWindow"), kWindow, 0, 0, 0, 0, 2, s("Shared"), w((void*)&windowShared),
       kMenuKey, s("PassOn"), w((void*)&windowPassOn), kMenuKey, 0, 0},
      {1, s("Application")},
      // A menu handler named like an event must never be taken for the event.
      {0,
       28,
       s("TestApp"),
       kApplication,
       0,
       0,
       0,
       0,
       4,
       s("PassOn"),
       w((void*)&appPassOn),
       kMenuKey,
       s("Recent"),
       w((void*)&appRecent),
       kMenuKey,
       s("EnableMenuItems"),
       w((void*)&appEnableMenuItems),
       0,
       s("Open"),
       w((void*)&appPassOn),
       kMenuKey,
       0,
       0},
      {1, s("Canvas")},
      {0, 104, s("Pad"), kCanvas, 0, 0, 0, 0, 1, s("MouseDown"), w((void*)&padMouseDown), 0, 0, 0},
  };
}

// A bar: the application menu (with a submenu and a shortcut that must
// never exist), File with shortcuts, Edit with an array and a submenu.
DescriptionBuilder sampleBar() {
  // The leading integer counts the top-level records; each top-level record, and each record whose
  // flag is true, is followed by its own child count. Here: App, File, Edit and a placeholder,
  // with File holding six children and Edit four.
  DescriptionBuilder d;
  d.integer(4);
  menuRecord(d, {1, "App", "AppMenu", kNoMenuIndex, "", false, kMenuItem}).integer(1);
  menuRecord(d, {0, "Hidden", "Hidden", kNoMenuIndex, "", true, kTraced}).integer(1);
  menuRecord(d, {0, "Inner", "Inner", kNoMenuIndex, "H", false, kTraced});
  menuRecord(d, {0, "File", "FileMenu", kNoMenuIndex, "", false, kMenuItem}).integer(6);
  menuRecord(d, {0, "New", "FileNew", kNoMenuIndex, "N", false, kTraced});
  menuRecord(d, {0, "Shared", "Shared", kNoMenuIndex, "S", false, kTraced});
  menuRecord(d, {0, "PassOn", "PassOn", kNoMenuIndex, "P", false, kTraced});
  menuRecord(d, {0, "Grey", "Grey", kNoMenuIndex, "G", false, kTraced});
  menuRecord(d, {2, "", "", kNoMenuIndex, "", false, kMenuItem});
  menuRecord(d, {0, "Quit", "FileQuit", kNoMenuIndex, "Q", false, kQuitItem});
  menuRecord(d, {0, "Edit", "EditMenu", kNoMenuIndex, "", false, kMenuItem}).integer(4);
  // R0 and R2 share the name Recent with indexes 0 and 2, leaving index 1 free for the cloning
  // test.
  menuRecord(d, {0, "R0", "Recent", 0, "", false, kTraced});
  menuRecord(d, {0, "R2", "Recent", 2, "", false, kTraced});
  menuRecord(d, {0, "-", "", kNoMenuIndex, "", false, kMenuItem});
  menuRecord(d, {0, "More", "More", kNoMenuIndex, "Shift-M", true, kTraced}).integer(1);
  menuRecord(d, {0, "Deep", "Deep", kNoMenuIndex, "Shift-B", false, kTraced});
  menuRecord(d, {2, "", "", kNoMenuIndex, "", false, kMenuItem}).integer(0);
  return d;
}

std::string nativeText(HMENU m, int position) {
  // Zeroed so that a failed lookup yields an empty string rather than stale bytes.
  char buffer[128] = {};
  GetMenuStringA(m, UINT(position), buffer, sizeof(buffer), MF_BYPOSITION);
  return buffer;
}

// Plain items are looked up with kNoArrayIndex; members of a menu array need their index.
MenuItemObject* item(const char* name, int32_t index = kNoArrayIndex) {
  return findMenuItem(name, std::strlen(name), index);
}

class MenuBar : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    initBlockAllocator();
    setFailedAssertionHandler([](const char* t) { gAssertions.push_back(t); });
    registerLanguageClasses();
    startWindowLayer();
    // Static so the rows and the table of their addresses live as long as the suite; the table is
    // the row count followed by one address per row.
    static std::vector<std::vector<uint32_t>> descs = descriptions();
    static std::vector<uint32_t> table;
    table.push_back(uint32_t(descs.size()));
    for (auto& d : descs) table.push_back(w(d.data()));
    ASSERT_TRUE(buildClassTable(table.data()));
  }
  void SetUp() override {
    gLog.clear();
    gAssertions.clear();
    gGreyAllowed = false;
    // Baseline for TearDown, taken after the class table exists so only objects made by the test
    // are counted.
    objectsBefore_ = RuntimeDebugObjectCount(nullptr);
  }
  void TearDown() override {
    // Called even when a test built no bar, so it must be harmless then; the checks that follow
    // catch menus, shortcuts or objects a test leaked.
    destroyMenuBar();
    EXPECT_EQ(RuntimeDebugMenuCount(), 0);
    EXPECT_EQ(shortcutCount(), 0u);
    EXPECT_EQ(RuntimeDebugObjectCount(nullptr), objectsBefore_);
  }
  void build(const DescriptionBuilder& d) {
    std::vector<uint8_t> copy = d.bytes;
    copy.push_back(0);  // never a null body, also when it is empty
    buildMenuBar(copy.data(), uint32_t(d.bytes.size()));
  }
  int32_t objectsBefore_ = 0;
};

TEST_F(MenuBar, BuildsTheBarItsDescriptionDescribes) {
  build(sampleBar());
  ASSERT_TRUE(menuBarBuilt());
  EXPECT_TRUE(gAssertions.empty());
  HMENU bar = menuBarHandle();
  // File and Edit only: the App record and the two placeholder records produce no native entry.
  ASSERT_EQ(GetMenuItemCount(bar), 2);  // the application menu and placeholders are not shown
  EXPECT_EQ(nativeText(bar, 0), "File");
  HMENU file = GetSubMenu(bar, 0);
  // Six records but five entries: the placeholder between Grey and Quit is skipped, which is why
  // Quit sits at position 4.
  ASSERT_EQ(GetMenuItemCount(file), 5);
  EXPECT_EQ(nativeText(file, 0), "New\tCtrl+N");
  EXPECT_EQ(nativeText(file, 4), "Quit\tCtrl+Q");
  HMENU edit = GetSubMenu(bar, 1);
  ASSERT_EQ(GetMenuItemCount(edit), 4);
  EXPECT_EQ(GetMenuState(edit, 2, MF_BYPOSITION) & MF_SEPARATOR, UINT(MF_SEPARATOR));
  EXPECT_EQ(nativeText(edit, 3), "More\tCtrl+Shft+M");  // a submenu shows its text too
  EXPECT_NE(GetSubMenu(edit, 3), nullptr);
  // File, Edit, More and the bar: nothing for the application menu's submenu.
  EXPECT_EQ(RuntimeDebugMenuCount(), 4);
  // Items: 5 in File, 4 in Edit, 1 in More; none under the application menu.
  EXPECT_EQ(RuntimeDebugObjectCount(nullptr) - objectsBefore_, 10);
  EXPECT_EQ(item("Hidden"), nullptr);
  EXPECT_EQ(item("Inner"), nullptr);
  // New, Shared, PassOn, Grey, Quit and Deep register shortcuts; More (a
  // submenu) and the hidden Inner do not.
  EXPECT_EQ(shortcutCount(), 6u);
  // Inner's Ctrl+H was described but, lying under the application menu, must not fire.
  EXPECT_FALSE(runShortcut(kShortcutControl, 'H'));
  MenuItemObject* quit = item("FileQuit");
  ASSERT_NE(quit, nullptr);
  EXPECT_EQ(quit->commandId, 1004u);
  EXPECT_EQ(quit->position, 4);
  EXPECT_EQ(text(quit->commandKey), "Q");
  EXPECT_TRUE(quit->enabled && quit->visible && quit->inserted);
  // The command id maps back to the same item, which is the path runMenuCommand takes.
  EXPECT_EQ(itemOfCommand(quit->commandId), quit);
}

TEST_F(MenuBar, RefusesDamagedDescriptionsLeavingNothingBehind) {
  std::vector<std::pair<std::string, DescriptionBuilder>> cases;
  const DescriptionBuilder whole = sampleBar();
  // Cuts at 0, 7, 14 and so on, always short of the full length; the cut at 0 gives an empty body.
  for (size_t n = 0; n < whole.bytes.size(); n += 7) {
    DescriptionBuilder cut;
    cut.bytes.assign(whole.bytes.begin(), whole.bytes.begin() + long(n));
    cases.push_back({"cut at " + std::to_string(n), cut});
  }
  {
    DescriptionBuilder d;
    d.integer(1);
    menuRecord(d, {0, "File", "File", kNoMenuIndex, "", false, kCount}).integer(0);
    cases.push_back({"class past the table", d});
  }
  {
    DescriptionBuilder d;
    d.integer(1);
    menuRecord(d, {0, "File", "File", kNoMenuIndex, "", false, kMenuItem}).integer(1);
    // An item whose class is the Window row rather than a menu item class.
    menuRecord(d, {0, "Quit", "Quit", kNoMenuIndex, "Q", false, kWindow});
    cases.push_back({"an item of a Window class", d});
  }
  {
    DescriptionBuilder d;
    d.integer(1);
    menuRecord(d, {0, "Top", "Top", kNoMenuIndex, "", false, kMenuItem}).integer(1);
    // Two hundred nested submenu records, each with a child count of 1, before a single leaf.
    for (int i = 0; i < 200; ++i)
      menuRecord(d, {0, "Sub", "Sub", kNoMenuIndex, "", true, kMenuItem}).integer(1);
    menuRecord(d, {0, "Leaf", "Leaf", kNoMenuIndex, "", false, kMenuItem});
    cases.push_back({"absurd nesting", d});
  }
  for (auto& [what, body] : cases) {
    gAssertions.clear();
    build(body);
    EXPECT_FALSE(menuBarBuilt()) << what;
    // Each refusal must report exactly one failed assertion, not one per record read.
    EXPECT_EQ(gAssertions.size(), 1u) << what;
    EXPECT_EQ(RuntimeDebugMenuCount(), 0) << what;
    EXPECT_EQ(shortcutCount(), 0u) << what;
    EXPECT_EQ(RuntimeDebugObjectCount(nullptr), objectsBefore_) << what;
  }
}

TEST_F(MenuBar, IdentifiersNeverCollideAndUnknownOnesDispatchNothing) {
  build(sampleBar());
  // The vector must outlive the ids, since each id is tied to the address of its fake item.
  std::vector<MenuItemObject> fakes(3200);
  std::vector<uint32_t> ids;
  for (MenuItemObject& f : fakes) ids.push_back(allocateCommandId(&f));
  for (uint32_t id : ids) {
    EXPECT_NE(id, 0u);
    EXPECT_FALSE(id >= 4000 && id < 6000) << id;  // the contextual menus' range
    EXPECT_LE(id, 0xFFFFu);
  }
  std::vector<uint32_t> sorted = ids;
  std::sort(sorted.begin(), sorted.end());
  // std::unique leaves the end unchanged only when no two sorted ids are equal.
  EXPECT_EQ(std::unique(sorted.begin(), sorted.end()), sorted.end());
  for (uint32_t id : ids) freeCommandId(id);
  EXPECT_FALSE(runMenuCommand(0, false));
  EXPECT_FALSE(runMenuCommand(4000, false));
  // Freed together with the rest, so a freed id must dispatch nothing.
  EXPECT_FALSE(runMenuCommand(ids.back(), false));  // freed
  // An empty log shows that no handler ran for any of the three unknown ids.
  EXPECT_TRUE(gLog.empty());
}

TEST_F(MenuBar, AShortcutDecidesGreyAfterAFreshEnablingPass) {
  Object* app = newObject(classAt(kTestApp));
  setApplicationObject(app);
  build(sampleBar());
  MenuItemObject* grey = item("Grey");
  // The last pass enabled Grey; since then the handler changed its mind.
  gGreyAllowed = true;
  // Enables Grey, leaving the native item ungreyed before the handler turns against it.
  runEnablingPass();
  EXPECT_TRUE(grey->enabled);
  gGreyAllowed = false;
  gLog.clear();
  // The shortcut is still consumed, but the fresh pass greys Grey first, so its Action never runs.
  EXPECT_TRUE(runShortcut(kShortcutControl, 'G'));
  EXPECT_EQ(gLog, (std::vector<std::string>{"app EnableMenuItems"}));
  EXPECT_FALSE(grey->enabled);
  HMENU file = GetSubMenu(menuBarHandle(), 0);
  // Position 3 in File is Grey: New, Shared, PassOn, Grey.
  EXPECT_EQ(GetMenuState(file, 3, MF_BYPOSITION) & MF_GRAYED, UINT(MF_GRAYED));
  gGreyAllowed = true;
  gLog.clear();
  EXPECT_TRUE(runShortcut(kShortcutControl, 'G'));
  // With the handler allowing Grey again, the same fresh pass enables it and the Action follows.
  EXPECT_EQ(gLog, (std::vector<std::string>{"app EnableMenuItems", "Action Grey"}));
  EXPECT_EQ(GetMenuState(file, 3, MF_BYPOSITION) & MF_GRAYED, 0u);
  setApplicationObject(nullptr);
}

TEST_F(MenuBar, ItemsWithoutHandlersReachTheApplicationThenTheirAction) {
  Object* app = newObject(classAt(kTestApp));
  setApplicationObject(app);
  build(sampleBar());
  // TestApp's PassOn returns 0, so dispatch continues to the item's own Action.
  runMenuCommand(item("PassOn")->commandId, false);
  EXPECT_EQ(gLog, (std::vector<std::string>{"app PassOn", "Action PassOn"}));
  gLog.clear();
  runMenuCommand(item("PassOn")->commandId, true);  // the application excluded
  EXPECT_EQ(gLog, (std::vector<std::string>{"Action PassOn"}));
  gLog.clear();
  // A member of a menu array reaches its handler with its index.
  runMenuCommand(item("Recent", 2)->commandId, false);
  EXPECT_EQ(gLog, (std::vector<std::string>{"app Recent 2"}));
  gLog.clear();
  // The menu handler named Open is no handler of the Open event.
  fireEvent(app, eventDeclaration("Application", "Open"));
  EXPECT_TRUE(gLog.empty());
  setApplicationObject(nullptr);
}

TEST_F(MenuBar, HiddenItemsLeaveAndReturnKeepingSubmenusAndShortcutTexts) {
  build(sampleBar());
  HMENU edit = GetSubMenu(menuBarHandle(), 1);
  MenuItemObject* more = item("More");
  HMENU sub = GetSubMenu(edit, 3);
  MenuItemObject* fileNew = item("FileNew");
  // Only the flags change here; the native menus follow at applyMenuStates.
  more->visible = 0;
  fileNew->visible = 0;
  applyMenuStates();
  // Edit drops from 4 to 3 entries; File likewise loses New.
  EXPECT_EQ(GetMenuItemCount(edit), 3);
  EXPECT_TRUE(IsMenu(sub));  // removed, not destroyed
  EXPECT_FALSE(more->inserted);
  more->visible = 1;
  fileNew->visible = 1;
  applyMenuStates();
  ASSERT_EQ(GetMenuItemCount(edit), 4);
  // The submenu returns to position 3 under the same handle, so removal kept it alive.
  EXPECT_EQ(GetSubMenu(edit, 3), sub);
  EXPECT_EQ(nativeText(GetSubMenu(menuBarHandle(), 0), 0), "New\tCtrl+N");
  // Addressed by identifier: a text change after the move lands on the item.
  StringRecord* renamed = newString("Newer");
  // The item is found by its command id, not its old position, so the new text reaches it after
  // its removal and reinsertion.
  setMenuItemText(fileNew, renamed);
  // The test releases its own hold on the string once it has been handed over.
  unlockString(renamed);
  EXPECT_EQ(nativeText(GetSubMenu(menuBarHandle(), 0), 0), "Newer\tCtrl+N");
}

TEST_F(MenuBar, CloningFillsTheLowestFreeIndexAfterTheFirstItem) {
  build(sampleBar());
  HMENU edit = GetSubMenu(menuBarHandle(), 1);
  // The lower-case name still finds the Recent array.
  StringRecord* name = newString("recent");
  Object* clone = RuntimeCloneMenu(name);
  ASSERT_NE(clone, nullptr);
  // Index 0 and 2 are taken, so the lowest free index after the first item is 1.
  EXPECT_EQ(asMenuItem(clone)->index, 1);
  EXPECT_EQ(GetMenuItemCount(edit), 4);  // shown at the next update
  applyMenuStates();
  ASSERT_EQ(GetMenuItemCount(edit), 5);
  // Index 1 places the clone between R0 and R2, with the first item's text.
  EXPECT_EQ(nativeText(edit, 1), "R0");  // a clone shows its text, without shortcut
  EXPECT_EQ(GetMenuItemID(edit, 1), asMenuItem(clone)->commandId);
  // Returns the same object with a new lock, released on the next line.
  Object* same = RuntimeMenuArrayReference(name, 1);
  EXPECT_EQ(same, clone);
  RuntimeUnlockObject(same);
  RuntimeCloseMenuItem(clone);
  // Closing removes the native entry at once, without waiting for applyMenuStates.
  EXPECT_EQ(GetMenuItemCount(edit), 4);
  EXPECT_EQ(RuntimeMenuArrayReference(name, 1), nullptr);
  // Drops the reference RuntimeCloneMenu returned; TearDown would otherwise count one object too
  // many.
  RuntimeUnlockObject(clone);
  unlockString(name);
}

TEST_F(MenuBar, KeysThatAreNoCharactersMatchThroughTheLayout) {
  const struct {
    const char* text;
    uint32_t modifiers;
    uint32_t virtualKey;
  } cases[] = {
      {"Ctrl+,", kShortcutControl, VK_OEM_COMMA},
      {"Ctrl+.", kShortcutControl, VK_OEM_PERIOD},
      {"Ctrl+Shft+/", kShortcutControl | kShortcutShift, VK_OEM_2},
      {"Ctrl+?", kShortcutControl | kShortcutShift, VK_OEM_2},  // the layout's Shift
      {"Ctrl+[", kShortcutControl, VK_OEM_4},
      {"Ctrl+]", kShortcutControl, VK_OEM_6},
      {"Ctrl+Q", kShortcutControl, 'Q'},
      {"Alt+F4", kShortcutAlt, VK_F4},
      {"F24", 0, VK_F24},
      {"Del", 0, VK_DELETE},
  };
  for (const auto& c : cases) {
    uint32_t m = 0, vk = 0;
    ASSERT_TRUE(resolveShortcutText(c.text, &m, &vk)) << c.text;
    EXPECT_EQ(m, c.modifiers) << c.text;
    EXPECT_EQ(vk, c.virtualKey) << c.text;
  }
  uint32_t m = 0, vk = 0;
  // An unknown key name is refused rather than mapped to some key.
  EXPECT_FALSE(resolveShortcutText("Ctrl+Nonsense", &m, &vk));
}

// A hidden document window (Frame 0) of TestWindow with one Pad canvas at
// (40, 30), 100 x 60; with its length field.
std::vector<uint8_t> windowWithPad() {
  DescriptionBuilder d;
  // The window is hidden and holds one Pad control with five properties; the trailing zero closes
  // the description.
  d.integer(2).integer(kTestWindow).pair("Visible", "False").pair("Frame", "0");
  d.integer(1).integer(kPad).integer(5).pair("Name", "Pad1").pair("Left", "40");
  d.pair("Top", "30").pair("Width", "100").pair("Height", "60");
  d.integer(0);
  // A 4-byte length in host byte order goes before the body, as RuntimeCreateWindow expects here.
  std::vector<uint8_t> out(4);
  const uint32_t n = uint32_t(d.bytes.size());
  std::memcpy(out.data(), &n, 4);
  out.insert(out.end(), d.bytes.begin(), d.bytes.end());
  return out;
}

TEST_F(MenuBar, ControlShortcutsPressInsideTheControl) {
  const std::vector<uint8_t> desc = windowWithPad();
  Object* window = RuntimeCreateWindow(desc.data(), nullptr);
  ASSERT_NE(window, nullptr);
  StringRecord* name = newString("Pad1");
  Object* pad = RuntimeControlFetch(window, name);
  unlockString(name);
  // No bar is built in this test, so the only shortcut is the one bound to the Pad control.
  QUILSetAccelerator(pad, kShortcutForControl, "Ctrl+K");
  // The press becomes a mouse-down at the centre of the 100 x 60 canvas: 100 / 2 = 50 and 60 / 2 =
  // 30.
  EXPECT_TRUE(runShortcut(kShortcutControl, 'K'));
  // The middle of the canvas, in its own coordinates.
  EXPECT_EQ(gLog, (std::vector<std::string>{"pad down 50 30"}));
  // Cleared before closing so TearDown finds no shortcut left.
  clearShortcuts();
  RuntimeCloseWindow(window);
  RuntimeUnlockObject(window);
}

TEST_F(MenuBar, TheBarOutlivesTheWindowThatHeldIt) {
  build(sampleBar());
  HMENU bar = menuBarHandle();
  const std::vector<uint8_t> desc = windowWithPad();
  Object* first = RuntimeCreateWindow(desc.data(), nullptr);
  Object* second = RuntimeCreateWindow(desc.data(), nullptr);
  const HWND firstHandle = HWND(uintptr_t(getterWinHWND(first)));
  const HWND secondHandle = HWND(uintptr_t(getterWinHWND(second)));
  EXPECT_EQ(GetMenu(firstHandle), bar);
  EXPECT_EQ(GetMenu(secondHandle), nullptr);  // one holder at a time
  RECT before;
  GetClientRect(secondHandle, &before);
  // Closing the holder moves the bar to the remaining window instead of destroying it.
  RuntimeCloseWindow(first);
  EXPECT_TRUE(IsMenu(bar));
  EXPECT_EQ(GetMenu(secondHandle), bar);
  EXPECT_EQ(menuBarHolder(), secondHandle);
  RECT after;
  GetClientRect(secondHandle, &after);
  // The bar takes room of its own: the content keeps its height.
  EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
  RuntimeCloseWindow(second);
  EXPECT_TRUE(IsMenu(bar));
  // With no window left, the bar has no holder but its four menus are still counted.
  EXPECT_EQ(menuBarHolder(), nullptr);
  EXPECT_EQ(RuntimeDebugMenuCount(), 4);
  // Both windows were already closed; these unlocks drop the references RuntimeCreateWindow
  // returned.
  RuntimeUnlockObject(first);
  RuntimeUnlockObject(second);
}

TEST_F(MenuBar, HidingTheBarDetachesItAndShowingBringsItBack) {
  build(sampleBar());
  const std::vector<uint8_t> desc = windowWithPad();
  Object* window = RuntimeCreateWindow(desc.data(), nullptr);
  const HWND handle = HWND(uintptr_t(getterWinHWND(window)));
  EXPECT_EQ(windowMenusVisibleGetter(window), 1);  // True from the start
  // Hiding detaches the bar from the window but leaves the menu alive, so showing can reattach the
  // same handle.
  showMenuBar(false);
  EXPECT_EQ(GetMenu(handle), nullptr);
  EXPECT_TRUE(IsMenu(menuBarHandle()));
  showMenuBar(true);
  EXPECT_EQ(GetMenu(handle), menuBarHandle());
  RuntimeCloseWindow(window);
  RuntimeUnlockObject(window);
}

}  // namespace
}  // namespace quil
