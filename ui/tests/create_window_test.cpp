// Windows from descriptions under Wine: the Open order, control arrays and
// clones, the containing canvas, bindings past the last control, geometry
// clamping, placement, the close sequence's references, and malformed
// descriptions refused with nothing left behind. The "compiled" handlers
// are cdecl C++ functions, called exactly as compiled code is.
#include "ui/create_window.h"

#include <windows.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "description_builder.h"
#include "runtime/core/block_allocator.h"
#include "runtime/core/class_registry.h"
#include "runtime/core/class_table.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/failed_assertion.h"
#include "runtime/core/object_model.h"
#include "runtime/objects/language_classes.h"
#include "ui/control_dictionary.h"
#include "ui/language_objects.h"
#include "ui/window_layer.h"
#include "window_count.h"

namespace quil {
namespace {

using testing::DescriptionBuilder;
using testing::processWindows;

// Records each handler call in order, such as "Open A" or "Close window"; tests compare it against
// the whole expected sequence.
std::vector<std::string> gLog;
// Filled by the failed-assertion handler set in SetUpTestSuite, so a refused description can be
// checked for raising exactly one assertion.
std::vector<std::string> gAssertions;
// When set, windowOpen closes its own window from inside Open; SetUp clears it before every test.
bool gCloseInOpen = false;

// Copies by the record's byte length, not up to a terminator.
std::string text(StringRecord* s) {
  return std::string(reinterpret_cast<const char*>(stringBytes(s)), size_t(stringLength(s)));
}
std::string nameOf(Object* control) { return text(asControl(control)->name); }

// Closing from inside Open is the case where RuntimeCreateWindow must give nil and clear the
// caller's variable.
extern "C" void __cdecl windowOpen(Object* w) {
  gLog.push_back("Open window");
  if (gCloseInOpen) RuntimeCloseWindow(w);
}
extern "C" void __cdecl windowClose(Object*) { gLog.push_back("Close window"); }
extern "C" void __cdecl padOpen(Object* c) { gLog.push_back("Open " + nameOf(c)); }
extern "C" void __cdecl padClose(Object* c) { gLog.push_back("Close " + nameOf(c)); }

// Description tables are arrays of 32-bit words, so pointers and string addresses are stored as
// uint32_t.
uint32_t w(const void* p) { return uint32_t(uintptr_t(p)); }
uint32_t s(const char* t) { return w(newString(t)); }

// Each value is the position of its entry in descriptions(), and class indexes in window
// descriptions refer to these positions: TestWindow is 2, Pad is 3, and kClassCount is 5.
enum : int32_t { kWindow, kCanvas, kTestWindow, kPad, kBinder, kClassCount };

// Entries starting with 1 name a registered language class; TestWindow and Pad, built on the
// Window and Canvas entries, each list two handlers, Open and Close, pointing at the logging
// functions above.
std::vector<std::vector<uint32_t>> descriptions() {
  return {
      {1, s("Window")},
      {1, s("Canvas")},
      {0, 120, s("TestWindow"), kWindow, 0, 0, 0, 0, 2, s("Open"), w((void*)&windowOpen), 0,
       s("Close"), w((void*)&windowClose), 0, 0, 0},
      {0, 104, s("Pad"), kCanvas, 0, 0, 0, 0, 2, s("Open"), w((void*)&padOpen), 0, s("Close"),
       w((void*)&padClose), 0, 0, 0},
      {1, s("stringBinder")},
  };
}

struct Pad {
  std::string name;
  int left, top, width, height;
  // An index of 0 or more adds an Index property and makes the pad a member of a control array
  // under its Name.
  int index;  // -1: not in an array
};

// A description with its length field, for a TestWindow holding the pads.
std::vector<uint8_t> windowDescription(
    const std::vector<std::pair<std::string, std::string>>& props, const std::vector<Pad>& pads,
    int bindings = 0) {
  // Layout: window property count, class index, name/value pairs, then control count, and for each
  // control its class, property count and pairs, then the bindings.
  DescriptionBuilder d;
  d.integer(int32_t(props.size())).integer(kTestWindow);
  for (const auto& [n, v] : props) d.pair(n, v);
  d.integer(int32_t(pads.size()));
  for (const Pad& p : pads) {
    // A pad in an array carries 6 properties (Name, Index, Left, Top, Width, Height); otherwise it
    // carries 5.
    d.integer(kPad).integer(p.index >= 0 ? 6 : 5).pair("Name", p.name);
    if (p.index >= 0) d.pair("Index", std::to_string(p.index));
    d.pair("Left", std::to_string(p.left)).pair("Top", std::to_string(p.top));
    d.pair("Width", std::to_string(p.width)).pair("Height", std::to_string(p.height));
  }
  d.integer(bindings);
  // Each binding's first integer is a control position starting at pads.size(), one past the last
  // control, which the first test expects to be ignored without an assertion.
  for (int i = 0; i < bindings; ++i)
    d.integer(int32_t(pads.size()) + i)
        .text("")
        .integer(0)
        .text("")
        .integer(kBinder)
        .text("")
        .text("");
  // The body is prefixed by its byte count in a 4-byte field; the truncation test rewrites this
  // field for each cut.
  std::vector<uint8_t> out(4);
  const uint32_t n = uint32_t(d.bytes.size());
  memcpy(out.data(), &n, 4);
  out.insert(out.end(), d.bytes.begin(), d.bytes.end());
  return out;
}

class WindowFromDescription : public ::testing::Test {
 protected:
  // Order matters: the allocator comes first, the collecting assertion handler replaces failing,
  // and classes are registered before the table is built from a count followed by each
  // description's address; the statics keep those addresses valid after this returns.
  static void SetUpTestSuite() {
    initBlockAllocator();
    setFailedAssertionHandler([](const char* t) { gAssertions.push_back(t); });
    registerLanguageClasses();
    startWindowLayer();
    static std::vector<std::vector<uint32_t>> descs = descriptions();
    static std::vector<uint32_t> table;
    table.push_back(uint32_t(descs.size()));
    for (auto& d : descs) table.push_back(w(d.data()));
    ASSERT_TRUE(buildClassTable(table.data()));
  }
  void SetUp() override {
    gLog.clear();
    gAssertions.clear();
    gCloseInOpen = false;
    // Snapshots of live objects and process windows; TearDown requires every test to return both
    // to these counts.
    liveBefore_ = RuntimeDebugObjectCount(nullptr);
    windowsBefore_ = processWindows();
  }
  void TearDown() override {
    EXPECT_EQ(RuntimeDebugObjectCount(nullptr), liveBefore_);
    EXPECT_EQ(processWindows(), windowsBefore_);
  }
  int32_t liveBefore_ = 0;
  int windowsBefore_ = 0;
};

TEST_F(WindowFromDescription, OpensControlsInDescriptionOrderThenTheWindowAndClosesLikewise) {
  const auto desc = windowDescription({{"Title", "T"}, {"Width", "300"}, {"Height", "200"}},
                                      {{"A", 10, 10, 50, 50, -1}, {"B", 20, 20, 50, 50, -1}}, 1);
  Object* variable = nullptr;
  Object* o = RuntimeCreateWindow(desc.data(), &variable);
  ASSERT_NE(o, nullptr);
  // The variable is filled with the window before Open runs and is cleared again by the close.
  EXPECT_EQ(variable, o);
  EXPECT_EQ(windowControlCountGetter(o), 2);
  EXPECT_TRUE(gAssertions.empty());  // the binding past the last control is ignored
  EXPECT_EQ(gLog, (std::vector<std::string>{"Open A", "Open B", "Open window"}));
  gLog.clear();
  // Closing mirrors opening: controls in description order, then the window.
  RuntimeCloseWindow(o);
  EXPECT_EQ(gLog, (std::vector<std::string>{"Close A", "Close B", "Close window"}));
  EXPECT_EQ(variable, nullptr);  // released and cleared once
  // The handle reads 0 once closed, while the object stays alive until the unlock below.
  EXPECT_EQ(getterWinHWND(o), 0);
  RuntimeUnlockObject(o);
}

// Members at 0, 1 and 3 leave index 2 as the first gap, so the clone must take 2 and be found
// under "R$2".
TEST_F(WindowFromDescription, ControlArraysCloneIntoTheFirstFreeIndex) {
  const auto desc = windowDescription(
      {}, {{"R", 0, 0, 10, 10, 0}, {"R", 20, 0, 10, 10, 1}, {"R", 60, 0, 10, 10, 3}});
  Object* o = RuntimeCreateWindow(desc.data(), nullptr);
  ASSERT_NE(o, nullptr);
  String* r = newString("r");  // keys ignore case
  for (int i : {0, 1, 3}) {
    Object* c = RuntimeControlArrayItemReference(o, r, i);
    ASSERT_NE(c, nullptr) << i;
    EXPECT_EQ(asControl(c)->index, i);
    RuntimeUnlockObject(c);
  }
  EXPECT_EQ(RuntimeControlArrayItemReference(o, r, 2), nullptr);
  // The three members share one template, left by index 0.
  EXPECT_EQ(asWindow(o)->templates->size(), 1u);  // only the first member leaves one
  Object* clone = RuntimeCloneControlReference(o, r);
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(asControl(clone)->index, 2);
  String* key = newString("R$2");
  String* unknown = newString("NoSuchName");
  EXPECT_EQ(RuntimeControlFetch(o, key), clone);
  EXPECT_NE(asControl(clone)->pane, nullptr);
  EXPECT_EQ(RuntimeCloneControlReference(o, unknown), nullptr);
  RuntimeUnlockObject(clone);
  unlockString(r);
  unlockString(key);
  unlockString(unknown);
  RuntimeCloseWindow(o);
  RuntimeUnlockObject(o);
}

// X, spanning 20 to 30, lies inside both Outer (0 to 100) and Inner (10 to 90); Inner comes later
// in the description, so it is the one recorded.
TEST_F(WindowFromDescription, TheLaterCanvasContainingAControlWins) {
  const auto desc = windowDescription(
      {},
      {{"Outer", 0, 0, 100, 100, -1}, {"Inner", 10, 10, 80, 80, -1}, {"X", 20, 20, 10, 10, -1}});
  Object* o = RuntimeCreateWindow(desc.data(), nullptr);
  ASSERT_NE(o, nullptr);
  String* x = newString("X");
  String* inner = newString("Inner");
  EXPECT_EQ(asControl(RuntimeControlFetch(o, x))->containingCanvas, RuntimeControlFetch(o, inner));
  unlockString(x);
  unlockString(inner);
  RuntimeCloseWindow(o);
  RuntimeUnlockObject(o);
}

TEST_F(WindowFromDescription, OversizedGeometryIsClampedNotWrapped) {
  // A width of 70000 at left 10 ends past 32767, so it is clamped to a right edge of 32767, giving
  // a width of 32757, rather than wrapping to a small or negative value.
  const auto desc = windowDescription({}, {{"Wide", 10, 10, 70000, 20, -1}});
  Object* o = RuntimeCreateWindow(desc.data(), nullptr);
  ASSERT_NE(o, nullptr);
  String* key = newString("Wide");
  EXPECT_EQ(ctlPosGetter(RuntimeControlFetch(o, key), 2), 32767 - 10);
  unlockString(key);
  RuntimeCloseWindow(o);
  RuntimeUnlockObject(o);
}

// Frame 4 centres horizontally and puts the window a quarter of the leftover height down; on a
// 1024x768 screen a 200x100 window lands at 412, 167.
TEST_F(WindowFromDescription, PlacementFollowsTheFrameAndNeverGoesOffTheScreen) {
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  const struct {
    const char* frame;
    const char* width;
    const char* height;
    int left, top;
  } cases[] = {
      {"4", "200", "100", (sw - 200) / 2, (sh - 100) / 4},  // Frame 4 defaults to placement 2
      {"0", "200", "100", 10, 50},                          // Frame 0 to placement 4
      {"4", "5000", "4000", 0, 0},                          // larger than the screen
  };
  // Placement 0 makes each frame use its own default placement.
  for (const auto& c : cases) {
    const auto desc = windowDescription(
        {{"Frame", c.frame}, {"Placement", "0"}, {"Width", c.width}, {"Height", c.height}}, {});
    Object* o = RuntimeCreateWindow(desc.data(), nullptr);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(windowPosGetter(o, 0), c.left) << c.frame << " " << c.width;
    EXPECT_EQ(windowPosGetter(o, 1), c.top) << c.frame << " " << c.width;
    RuntimeCloseWindow(o);
    RuntimeUnlockObject(o);
  }
}

// windowOpen closes the window, so creation must fail without an assertion and leave nothing alive
// or open.
TEST_F(WindowFromDescription, AWindowClosedDuringOpenGivesNilAndClearsTheVariable) {
  gCloseInOpen = true;
  const auto desc = windowDescription({}, {{"A", 0, 0, 10, 10, -1}});
  Object* variable = nullptr;
  EXPECT_EQ(RuntimeCreateWindow(desc.data(), &variable), nullptr);
  EXPECT_EQ(variable, nullptr);
  EXPECT_TRUE(gAssertions.empty());
}

// Every cut from an empty body up to one byte short of the whole is tried, with the length field
// rewritten to the cut size; each must give nil, leave the variable nil and raise exactly one
// assertion.
TEST_F(WindowFromDescription, MalformedDescriptionsAreRefusedWithNothingLeftBehind) {
  const auto good = windowDescription({{"Title", "T"}}, {{"A", 0, 0, 10, 10, 0}}, 1);
  for (size_t cut = 4; cut < good.size(); ++cut) {
    std::vector<uint8_t> bad(good.begin(), good.begin() + long(cut));
    const uint32_t n = uint32_t(cut - 4);
    memcpy(bad.data(), &n, 4);
    gAssertions.clear();
    Object* variable = nullptr;
    EXPECT_EQ(RuntimeCreateWindow(bad.data(), &variable), nullptr) << cut;
    EXPECT_EQ(variable, nullptr);
    EXPECT_EQ(gAssertions.size(), 1u) << cut;
  }
  const uint8_t badClass[] = {4, 0, 0, 0, 0, 0x3F, 0, 0};  // class index 63
  const uint8_t notAWindow[] = {4, 0, 0, 0, 0, kPad, 0, 0};
  const uint8_t longInteger[] = {8, 0, 0, 0, 0x80, 0x80, 0x80, 0x80, 0x80, 0x00, 0, 0};
  // Each of these hand-made bodies fails a single check: a class beyond the five-entry table, a
  // class that is not a window, and an overlong integer.
  for (const uint8_t* d : {badClass, notAWindow, longInteger}) {
    gAssertions.clear();
    EXPECT_EQ(RuntimeCreateWindow(d, nullptr), nullptr);
    EXPECT_EQ(gAssertions.size(), 1u);
  }
}

// Cursor choice follows the click: where Front (created later) overlaps
// Back, Front's cursor shows; outside both, the arrow.
TEST_F(WindowFromDescription, TheTopmostPaneChoosesTheCursor) {
  // Front spans 50 to 150 and overlaps Back, which spans 10 to 110, from 50 to 110.
  const auto desc =
      windowDescription({{"Width", "300"}, {"Height", "200"}},
                        {{"Back", 10, 10, 100, 100, -1}, {"Front", 50, 50, 100, 100, -1}});
  Object* o = RuntimeCreateWindow(desc.data(), nullptr);
  ASSERT_NE(o, nullptr);
  Object* cross = newObjectNamed("MouseCursor");
  Object* beam = newObjectNamed("MouseCursor");
  *reinterpret_cast<HCURSOR*>(reinterpret_cast<uint8_t*>(cross) + 24) =
      LoadCursorA(nullptr, IDC_CROSS);
  *reinterpret_cast<HCURSOR*>(reinterpret_cast<uint8_t*>(beam) + 24) =
      LoadCursorA(nullptr, IDC_IBEAM);
  String* back = newString("Back");
  String* front = newString("Front");
  controlMouseCursorSetter(RuntimeControlFetch(o, back), 0, cross);
  controlMouseCursorSetter(RuntimeControlFetch(o, front), 0, beam);
  const HWND h = HWND(uintptr_t(getterWinHWND(o)));
  const struct {
    int x, y;
    LPCSTR expected;
  } cases[] = {{70, 70, IDC_IBEAM}, {20, 20, IDC_CROSS}, {250, 150, IDC_ARROW}};
  for (const auto& c : cases) {
    POINT p = {c.x, c.y};
    ClientToScreen(h, &p);
    SetCursorPos(p.x, p.y);
    // Sent directly, so the window chooses the cursor for the position just set by SetCursorPos:
    // 70,70 lies in both panes, 20,20 only in Back, and 250,150 in neither.
    SendMessageA(h, WM_SETCURSOR, WPARAM(h), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, c.expected)) << c.x << "," << c.y;
  }
  unlockString(back);
  unlockString(front);
  RuntimeCloseWindow(o);
  RuntimeUnlockObject(o);
  unlockObject(cross);
  unlockObject(beam);
}

TEST(ControlDictionary, KeysEqualThroughTheFoldTableShareABucketAndReplacingReleases) {
  // This test uses no fixture, so it registers the classes itself before creating objects.
  registerLanguageClasses();
  const int32_t before = RuntimeDebugObjectCount(nullptr);
  // 0x8A folds to 0x80: a hash folding only a-z would look in another bucket.
  EXPECT_EQ(ControlDictionary::hash("Pad\x8A", 4), ControlDictionary::hash("pAD\x80", 4));
  {
    ControlDictionary d;
    Object* a = newObjectNamed("Object");
    Object* b = newObjectNamed("Object");
    d.insert("Pad\x8A", a);
    d.insert("x", b);
    EXPECT_EQ(d.find("PAD\x80", 4), a);
    // The key folds to the same value as the first entry's key, so it replaces that entry rather
    // than adding a third one.
    d.insert("pad\x80", b);  // replaces a, which goes
    unlockObject(a);
    unlockObject(b);
    // After both local unlocks, only b survives, held by the dictionary's two entries; a was
    // released when it was replaced.
    EXPECT_EQ(RuntimeDebugObjectCount(nullptr), before + 1);
    EXPECT_EQ(d.count(), 2);
    EXPECT_EQ(d.at(0), b);  // the replaced entry keeps its place
  }
  // Destroying the dictionary releases b, so the count returns to its starting value.
  EXPECT_EQ(RuntimeDebugObjectCount(nullptr), before);
}

}  // namespace
}  // namespace quil
