// The Listbox under Wine: column widths over the pane's inner width, the
// initial text and headings, out-of-range rows and columns, clicks and keys
// posted to the pane as the system delivers them (selection in both
// selection types, double clicks, check boxes), expanding and collapsing,
// the heading click that sorts, and each way of ending an in-place edit.
// Handlers are cdecl C++ functions, called exactly as compiled code is.
// Live objects and the process's windows are back to their start after
// every test.
#include <windows.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "description_builder.h"
#include "gdi_object_count.h"
#include "graphics/graphics_classes.h"
#include "raised_exceptions.h"
#include "runtime/core/class_registry.h"
#include "runtime/core/class_table.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/object_model.h"
#include "ui/create_window.h"
#include "ui/language_objects.h"
#include "ui/listbox_object.h"
#include "ui/listbox_pane.h"
#include "ui/top_level_pane.h"
#include "ui/window_layer.h"
#include "window_count.h"

namespace quil {
namespace {

using testing::DescriptionBuilder;
using testing::processWindows;
using testing::Properties;

std::vector<std::string> gEvents;  // "Change", "CellAction 1 2", ...
int gSortResult = 0;
std::function<void(Object*, int32_t)> gOnExpand;

void note(std::string e) { gEvents.push_back(std::move(e)); }

extern "C" void __cdecl listChange(Object*) { note("Change"); }
extern "C" void __cdecl listDouble(Object*) { note("DoubleClick"); }
extern "C" int __cdecl listKey(Object*, String* key) {
  note("KeyDown " + std::to_string(stringLength(key) ? int(cText(key)[0]) : -1));
  return 0;
}
extern "C" void __cdecl listExpand(Object* o, int32_t row) {
  note("ExpandRow " + std::to_string(row));
  if (gOnExpand) gOnExpand(o, row);
}
extern "C" void __cdecl listCollapse(Object*, int32_t row) {
  note("CollapseRow " + std::to_string(row));
}
extern "C" int __cdecl listSort(Object*, int32_t column) {
  note("SortColumn " + std::to_string(column));
  return gSortResult;
}
extern "C" void __cdecl listCell(Object*, int32_t row, int32_t column) {
  note("CellAction " + std::to_string(row) + " " + std::to_string(column));
}
int gDragResult = 0;
extern "C" int __cdecl listDragRow(Object*, Object* drag, int32_t row) {
  note(std::string("DragRow ") + (drag ? cText(drag->cls->name) : "nil") + " " + std::to_string(row));
  return gDragResult;
}

uint32_t w(const void* p) { return uint32_t(uintptr_t(p)); }
uint32_t s(const char* t) { return w(newString(t)); }

enum : int32_t { kWindow, kListbox, kTestWindow, kTestList, kClassCount };

std::vector<std::vector<uint32_t>> descriptions() {
  return {
      {1, s("Window")},
      {1, s("Listbox")},
      {0, 120, s("TestWindow"), kWindow, 0, 0, 0, 0, 0, 0, 0},
      {0,
       544,
       s("TestList"),
       kListbox,
       0,
       0,
       0,
       0,
       8,
       s("Change"),
       w((void*)&listChange),
       0,
       s("DoubleClick"),
       w((void*)&listDouble),
       0,
       s("KeyDown"),
       w((void*)&listKey),
       0,
       s("ExpandRow"),
       w((void*)&listExpand),
       0,
       s("CollapseRow"),
       w((void*)&listCollapse),
       0,
       s("SortColumn"),
       w((void*)&listSort),
       0,
       s("CellAction"),
       w((void*)&listCell),
       0,
       s("DragRow"),
       w((void*)&listDragRow),
       0,
       0,
       0},
  };
}

// A TestWindow description (with its length field) holding one TestList
// named L at (10, 10).
std::vector<uint8_t> windowDescription(const Properties& extra) {
  Properties p = {
      {"Name", "L"}, {"Left", "10"}, {"Top", "10"}, {"Width", "202"}, {"Height", "150"}};
  p.insert(p.end(), extra.begin(), extra.end());
  DescriptionBuilder d;
  d.integer(2).integer(kTestWindow).pair("Width", "300").pair("Height", "200");
  d.integer(1).integer(kTestList).integer(int32_t(p.size()));
  for (const auto& [n, v] : p) d.pair(n, v);
  d.integer(0);
  std::vector<uint8_t> out(4);
  const uint32_t n = uint32_t(d.bytes.size());
  memcpy(out.data(), &n, 4);
  out.insert(out.end(), d.bytes.begin(), d.bytes.end());
  return out;
}

void pump() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
}

std::string take(String* s) {
  std::string t(cText(s), size_t(stringLength(s)));
  unlockString(s);
  return t;
}

class Listbox : public ::testing::Test {
 public:  // the edit cases' lambdas drive the fixture
  static void SetUpTestSuite() {
    testing::startRecordingRaises();
    startGraphics();  // pictures in rows, as start-up installs them
    startWindowLayer();
    static std::vector<std::vector<uint32_t>> descs = descriptions();
    static std::vector<uint32_t> table;
    table.push_back(uint32_t(descs.size()));
    for (auto& d : descs) table.push_back(w(d.data()));
    ASSERT_TRUE(buildClassTable(table.data()));
  }
  void SetUp() override {
    gEvents.clear();
    gSortResult = 0;
    gDragResult = 0;
    gOnExpand = nullptr;
    liveBefore_ = RuntimeDebugObjectCount(nullptr);
    windowsBefore_ = processWindows();
  }
  void TearDown() override {
    if (window_) {
      RuntimeCloseWindow(window_);
      RuntimeUnlockObject(window_);
    }
    pump();
    gOnExpand = nullptr;
    EXPECT_TRUE(testing::takeRaised().empty());
    EXPECT_EQ(RuntimeDebugObjectCount(nullptr), liveBefore_);
    EXPECT_EQ(processWindows(), windowsBefore_);
  }
  // Opens the window and returns its list.
  Object* open(const Properties& p) {
    desc_ = windowDescription(p);
    window_ = RuntimeCreateWindow(desc_.data(), nullptr);
    EXPECT_NE(window_, nullptr);
    String* name = newString("L");
    list_ = RuntimeControlFetch(window_, name);
    unlockString(name);
    EXPECT_NE(list_, nullptr);
    pane_ = listPane(list_);
    EXPECT_NE(pane_, nullptr);
    return list_;
  }
  void addRows(std::initializer_list<const char*> texts) {
    for (const char* t : texts) {
      String* s = newString(t);
      RuntimeListAddRow(list_, s);
      unlockString(s);
    }
  }
  // A click posted to the pane at (x, row's middle) in its client area.
  void click(int x, int row, WPARAM keys = 0) {
    const int y = headingHeight() + (row - pane_->firstVisibleRow()) * pane_->rowHeight() +
                  pane_->rowHeight() / 2;
    PostMessageA(pane_->hwnd, WM_LBUTTONDOWN, MK_LBUTTON | keys, MAKELPARAM(x, y));
    PostMessageA(pane_->hwnd, WM_LBUTTONUP, keys, MAKELPARAM(x, y));
    pump();
  }
  void key(WPARAM vk) {
    PostMessageA(pane_->hwnd, WM_KEYDOWN, vk, 0);
    pump();
  }
  int headingHeight() const {
    return listFlagGetter(list_, kListFlagHasHeading) ? pane_->rowHeight() + 2 : 0;
  }
  std::vector<std::string> takeEvents() {
    std::vector<std::string> e;
    e.swap(gEvents);
    return e;
  }
  std::string cell(int row, int column) { return take(listGetCell(list_, row, column)); }

  std::vector<uint8_t> desc_;
  Object* window_ = nullptr;
  Object* list_ = nullptr;
  ListboxPane* pane_ = nullptr;
  int32_t liveBefore_ = 0;
  int windowsBefore_ = 0;
};

using Events = std::vector<std::string>;

TEST_F(Listbox, ColumnWidthsShareTheInnerWidth) {
  // 202 pixels with the border and no vertical scroll bar: 200 inside.
  open({{"ColumnCount", "3"}, {"ColumnWidths", "50%"}, {"ScrollBarVertical", "False"}});
  EXPECT_EQ(pane_->columnWidths(), (std::vector<int>{100, 50, 50}));
  listColumnCountSetter(list_, 0, 4);
  String* t = newString("20,,30");
  listColumnWidthsSetter(list_, 0, t);
  unlockString(t);
  EXPECT_EQ(pane_->columnWidths(), (std::vector<int>{20, 60, 30, 90}));
  EXPECT_EQ(take(listColumnWidthsGetter(list_, 0)), "20,,30");
  ctlPosSetter(list_, 2, 402);  // a wider list lays its columns out again
  EXPECT_EQ(pane_->columnWidths(), (std::vector<int>{20, 126, 30, 224}));
}

TEST_F(Listbox, InitialValueFillsRowsAndHeadings) {
  open(
      {{"ColumnCount", "3"}, {"HasHeading", "True"}, {"InitialValue", "Name\t\tSize\rx\t1\ty\rz"}});
  EXPECT_EQ(listCountGetter(list_, 0), 2);
  EXPECT_EQ(take(listGetHeading(list_, 0)), "Name");
  EXPECT_EQ(take(listGetHeading(list_, 1)), "1");
  EXPECT_EQ(take(listGetHeading(list_, 2)), "Size");
  EXPECT_EQ(cell(0, 2), "y");
  EXPECT_EQ(cell(1, 0), "z");
  EXPECT_EQ(listHeadingIndexGetter(list_, 0), -1);
  EXPECT_EQ(listSelectionGetter(list_, 0), -1);
}

// Every row and cell member checks both indices before it reads or writes.
TEST_F(Listbox, RowsAndColumnsOutOfRangeRaiseAndChangeNothing) {
  open({});
  addRows({"a", "b"});
  const struct {
    const char* name;
    std::function<void()> call;
  } cases[] = {
      {"RemoveRow at ListCount", [&] { RuntimeRemoveRow(list_, 2); }},
      {"RemoveRow -1", [&] { RuntimeRemoveRow(list_, -1); }},
      {"List get", [&] { unlockString(RuntimeGetRow(list_, 2)); }},
      {"Cell get column 64", [&] { unlockString(listGetCell(list_, 0, 64)); }},
      {"Cell set column -1", [&] { listSetCell(list_, 0, -1, nullptr); }},
      {"Cell set row 2", [&] { listSetCell(list_, 2, 0, nullptr); }},
      {"CellCheck set", [&] { listCellCheckSetter(list_, 0, 64, 1); }},
      {"CellType get", [&] { listCellTypeGetter(list_, -1, 0); }},
      {"CellBold set", [&] { listSetCellBold(list_, 0, 100, 1); }},
      {"CellAlignment set", [&] { listCellAlignmentSetter(list_, 5, 0, 2); }},
      {"ColumnAlignment get", [&] { listColumnAlignmentGetter(list_, 64); }},
      {"Selected set", [&] { listSetSelected(list_, 2, 1); }},
      {"Expanded set", [&] { listSetExpanded(list_, -3, 1); }},
      {"Heading get", [&] { unlockString(listGetHeading(list_, 64)); }},
      {"ListIndex 2", [&] { listSelectionSetter(list_, 0, 2); }},
      {"InsertRow 3", [&] { RuntimeListInsertRow(list_, 3, nullptr); }},
  };
  for (const auto& c : cases) {
    c.call();
    EXPECT_EQ(testing::takeRaised(), std::vector<std::string>{"OutOfBoundsException"}) << c.name;
    EXPECT_EQ(listCountGetter(list_, 0), 2) << c.name;
    EXPECT_EQ(cell(0, 0), "a") << c.name;
  }
  listColumnTypeSetter(list_, 64, 2);  // ignored without a raise
  EXPECT_TRUE(testing::takeRaised().empty());
  EXPECT_TRUE(takeEvents().empty());
}

TEST_F(Listbox, ClicksSelectInEachSelectionType) {
  const struct {
    const char* name;
    const char* selectionType;
    std::vector<std::pair<int, WPARAM>> clicks;
    std::vector<int> selected;
  } cases[] = {
      {"single", "0", {{1, 0}, {3, 0}}, {3}},
      {"single ignores control", "0", {{1, 0}, {3, MK_CONTROL}}, {3}},
      {"multiple control toggles", "1", {{1, 0}, {3, MK_CONTROL}}, {1, 3}},
      {"multiple control toggles off", "1", {{1, 0}, {3, MK_CONTROL}, {1, MK_CONTROL}}, {3}},
      {"multiple shift extends", "1", {{1, 0}, {3, MK_SHIFT}}, {1, 2, 3}},
  };
  // The first window fills the system's caches of GDI objects for good;
  // every later one must give all of its own back (fonts, bitmaps).
  int gdiAfterFirst = -1;
  for (const auto& c : cases) {
    open({{"SelectionType", c.selectionType}});
    addRows({"a", "b", "c", "d", "e"});
    // Consecutive clicks land on different rows: none is a double click.
    for (const auto& [row, keys] : c.clicks) click(100, row, keys);
    std::vector<int> selected;
    for (int r = 0; r < 5; ++r)
      if (listGetSelected(list_, r)) selected.push_back(r);
    EXPECT_EQ(selected, c.selected) << c.name;
    EXPECT_EQ(listSelCountGetter(list_, 0), int(c.selected.size())) << c.name;
    EXPECT_EQ(takeEvents(), Events(c.clicks.size(), "Change")) << c.name;
    RuntimeCloseWindow(window_);
    RuntimeUnlockObject(window_);
    window_ = nullptr;
    pump();
    if (gdiAfterFirst < 0) gdiAfterFirst = testing::gdiObjectCount();
  }
  EXPECT_EQ(testing::gdiObjectCount(), gdiAfterFirst);
}

TEST_F(Listbox, DoubleClickNeedsTheSameRow) {
  open({});
  addRows({"a", "b"});
  click(100, 0);
  click(100, 1);  // within the double-click time, but another row
  EXPECT_EQ(takeEvents(), (Events{"Change", "Change"}));
  click(100, 1);
  EXPECT_EQ(takeEvents(), (Events{"DoubleClick"}));
  click(100, 1);  // a third click starts over
  EXPECT_TRUE(takeEvents().empty());
}

TEST_F(Listbox, ArrowKeys) {
  open({});
  key(VK_DOWN);  // an empty list: offered to KeyDown, nothing else
  EXPECT_EQ(takeEvents(), (Events{"KeyDown 31"}));
  addRows({"a", "b", "c"});
  key(VK_DOWN);
  EXPECT_EQ(listSelectionGetter(list_, 0), 0);
  key(VK_UP);
  EXPECT_EQ(listSelectionGetter(list_, 0), 0);
  key(VK_DOWN);
  key(VK_DOWN);
  key(VK_DOWN);
  EXPECT_EQ(listSelectionGetter(list_, 0), 2);
  EXPECT_EQ(takeEvents(), (Events{"KeyDown 31", "Change", "KeyDown 30", "KeyDown 31", "Change",
                                  "KeyDown 31", "Change", "KeyDown 31"}));
}

TEST_F(Listbox, CheckBoxCellsCycleCheckedAndUnchecked) {
  open({{"ColumnCount", "2"}, {"ColumnWidths", "100,100"}});
  addRows({"a"});
  listColumnTypeSetter(list_, 1, 2);
  const int box = 100 + 4 + 2;  // inside the box at column 1's content start
  click(box, 0);
  EXPECT_EQ(listCellCheckGetter(list_, 0, 1), 1);
  EXPECT_EQ(takeEvents(), (Events{"CellAction 0 1"}));
  click(box, 0);  // quick clicks on a box are never double clicks
  EXPECT_EQ(listCellCheckGetter(list_, 0, 1), 0);
  listCellCheckSetter(list_, 0, 1, 2);
  click(box, 0);
  EXPECT_EQ(listCellCheckGetter(list_, 0, 1), 1);  // indeterminate becomes checked
  EXPECT_EQ(listSelectionGetter(list_, 0), -1);    // a box click selects nothing
}

TEST_F(Listbox, ExpandingAndCollapsingTwiceLeavesNoDuplicates) {
  open({{"Hierarchical", "True"}});
  String* f = newString("folder");
  RuntimeListAddParent(list_, f);
  RuntimeListAddParent(list_, f);
  unlockString(f);
  gOnExpand = [&](Object*, int32_t) { addRows({"x", "y"}); };
  for (int round = 0; round < 2; ++round) {
    listSetExpanded(list_, 0, 1);
    EXPECT_EQ(listCountGetter(list_, 0), 4);
    EXPECT_EQ(cell(1, 0), "x");
    EXPECT_EQ(listLastIndexGetter(list_, 0), 2);
    EXPECT_EQ(listGetExpanded(list_, 0), 1);
    listSetExpanded(list_, 0, 0);
    EXPECT_EQ(listCountGetter(list_, 0), 2);
  }
  EXPECT_EQ(takeEvents(), (Events{"ExpandRow 0", "CollapseRow 0", "ExpandRow 0", "CollapseRow 0"}));
  // A click on the disclosure triangle expands as well.
  click(8, 1);
  EXPECT_EQ(takeEvents(), (Events{"ExpandRow 1"}));
  EXPECT_EQ(listCountGetter(list_, 0), 4);
}

TEST_F(Listbox, AHeadingClickRaisesSortColumnAndSorts) {
  open({{"ColumnCount", "2"}, {"ColumnWidths", "100,100"}, {"HasHeading", "True"}});
  addRows({"b", "c", "a"});
  for (int r = 0; r < 3; ++r) {
    String* t = newString(std::to_string(3 - r).c_str());
    listSetCell(list_, r, 1, t);
    unlockString(t);
  }
  PostMessageA(pane_->hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(150, 5));
  PostMessageA(pane_->hwnd, WM_LBUTTONUP, 0, MAKELPARAM(150, 5));
  pump();
  EXPECT_EQ(takeEvents(), (Events{"SortColumn 1"}));
  EXPECT_EQ(listHeadingIndexGetter(list_, 0), 1);
  EXPECT_EQ(cell(0, 0), "a");  // by column 1: 1, 2, 3
  EXPECT_EQ(cell(2, 0), "b");
  gSortResult = 1;  // a handler that sorted itself: the rows stay
  PostMessageA(pane_->hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 5));
  pump();
  EXPECT_EQ(listHeadingIndexGetter(list_, 0), 0);
  EXPECT_EQ(cell(0, 0), "a");
  EXPECT_EQ(cell(1, 0), "c");
}

// An edit opened by a click on an editable cell ends, writing its text
// back, in every one of these ways.
TEST_F(Listbox, AnEditEndsAndCommitsInEveryWay) {
  const struct {
    const char* name;
    std::function<void(Listbox*)> end;
    const char* text0;  // row 0 column 0 afterwards ("" when the row went)
    Events events;
  } cases[] = {
      {"Enter",
       [](Listbox*) {
         PostMessageA(GetFocus(), WM_KEYDOWN, VK_RETURN, 0);
         pump();
       },
       "edited",
       {"CellAction 0 0"}},
      {"a click on another cell",
       [](Listbox* t) { t->click(150, 1); },
       "edited",
       {"CellAction 0 0", "Change"}},
      {"focus elsewhere",
       [](Listbox* t) {
         SetFocus(t->pane_->parent->hwnd);
         pump();
       },
       "edited",
       {"CellAction 0 0"}},
      {"scrolling",
       [](Listbox* t) { listScrollPositionSetter(t->list_, 0, 5); },
       "edited",
       {"CellAction 0 0"}},
      {"removing its row",
       [](Listbox* t) { RuntimeRemoveRow(t->list_, 0); },
       "r1",
       {"CellAction 0 0"}},
  };
  // After the first case has filled the system's caches, every edit gives
  // back all it made (the field, its font use, the caret).
  int gdiAfterFirst = -1;
  for (const auto& c : cases) {
    if (gdiAfterFirst < 0 && &c != &cases[0]) gdiAfterFirst = testing::gdiObjectCount();
    open({{"Height", "60"}, {"ColumnCount", "2"}, {"ColumnWidths", "100,100"}});
    addRows({"r0", "r1", "r2", "r3", "r4", "r5", "r6", "r7", "r8", "r9"});
    listColumnTypeSetter(list_, 0, 3);
    click(50, 0);
    ASSERT_TRUE(pane_->editing()) << c.name;
    HWND field = GetFocus();
    char cls[16] = "";
    GetClassNameA(field, cls, sizeof cls);
    EXPECT_STREQ(cls, "Edit") << c.name;
    SetWindowTextA(field, "edited");
    takeEvents();
    c.end(this);
    EXPECT_FALSE(pane_->editing()) << c.name;
    EXPECT_FALSE(IsWindow(field)) << c.name;
    EXPECT_EQ(cell(0, 0), c.text0) << c.name;
    EXPECT_EQ(takeEvents(), c.events) << c.name;
    RuntimeCloseWindow(window_);
    RuntimeUnlockObject(window_);
    window_ = nullptr;
    pump();
  }
  EXPECT_EQ(testing::gdiObjectCount(), gdiAfterFirst);
  // Closing the window keeps the text in the rows, which outlive the pane.
  open({});
  addRows({"r0"});
  Object* list = list_;
  RuntimeLockObject(list);
  listColumnTypeSetter(list_, 0, 3);
  click(50, 0);
  SetWindowTextA(GetFocus(), "kept");
  RuntimeCloseWindow(window_);
  RuntimeUnlockObject(window_);
  window_ = nullptr;
  pump();
  EXPECT_EQ(cell(0, 0), "kept");
  RuntimeUnlockObject(list);
}


TEST_F(Listbox, EscapeGivesUpAnEditAndKeepsTheText) {
  open({{"ColumnCount", "2"}, {"ColumnWidths", "100,100"}});
  addRows({"r0", "r1"});
  listColumnTypeSetter(list_, 0, 3);
  click(50, 0);
  ASSERT_TRUE(pane_->editing());
  HWND field = GetFocus();
  SetWindowTextA(field, "typed");
  takeEvents();
  PostMessageA(field, WM_KEYDOWN, VK_ESCAPE, 0);
  pump();
  EXPECT_FALSE(pane_->editing());
  EXPECT_FALSE(IsWindow(field));
  EXPECT_EQ(cell(0, 0), "r0");
  EXPECT_TRUE(takeEvents().empty());  // nothing changed: no CellAction
  EXPECT_EQ(GetFocus(), pane_->hwnd);
}

// Each heading click raises SortColumn; the list sorts by that column,
// ascending, or descending when the same heading is clicked again.
TEST_F(Listbox, ASecondClickOnTheSameHeadingSortsDescending) {
  open({{"ColumnCount", "2"}, {"ColumnWidths", "100,100"}, {"HasHeading", "True"}});
  addRows({"b", "c", "a"});
  for (int r = 0; r < 3; ++r) {
    String* t = newString(std::to_string(r).c_str());  // b 0, c 1, a 2
    listSetCell(list_, r, 1, t);
    unlockString(t);
  }
  const struct {
    int x;  // on column 0's or column 1's heading
    std::vector<std::string> order;
  } clicks[] = {
      {50, {"a", "b", "c"}},   // column 0 ascending
      {50, {"c", "b", "a"}},   // the same heading again: descending
      {50, {"a", "b", "c"}},   // and back
      {150, {"b", "c", "a"}},  // another column starts ascending
      {50, {"a", "b", "c"}},
  };
  for (const auto& c : clicks) {
    PostMessageA(pane_->hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.x, 5));
    PostMessageA(pane_->hwnd, WM_LBUTTONUP, 0, MAKELPARAM(c.x, 5));
    pump();
    EXPECT_EQ((std::vector<std::string>{cell(0, 0), cell(1, 0), cell(2, 0)}), c.order) << c.x;
  }
  // HeadingIndex set by code: the next click on that heading sorts ascending.
  listHeadingIndexSetter(list_, 0, 0);
  PostMessageA(pane_->hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 5));
  pump();
  EXPECT_EQ(cell(0, 0), "a");
  EXPECT_EQ(takeEvents(), (Events{"SortColumn 0", "SortColumn 0", "SortColumn 0", "SortColumn 1",
                                  "SortColumn 0", "SortColumn 0"}));
}

// Every row, cell and column member is reachable by name on the class, the
// assignable ones with their assigning routine, as compiled code finds them.
TEST_F(Listbox, EveryRowCellAndColumnAccessorIsAMember) {
  const struct {
    const char* name;
    const void* code;
    const void* assigning;
  } members[] = {
      {"DeleteAllRows", (void*)&RuntimeListEmpty, nullptr},
      {"AddRow", (void*)&RuntimeListAddRow, nullptr},
      {"AddFolder", (void*)&RuntimeListAddParent, nullptr},
      {"InsertRow", (void*)&RuntimeListInsertRow, nullptr},
      {"RemoveRow", (void*)&RuntimeRemoveRow, nullptr},
      {"List", (void*)&RuntimeGetRow, (void*)&RuntimeSetRow},
      {"Cell", (void*)&listGetCell, (void*)&listSetCell},
      {"CellBold", (void*)&listGetCellBold, (void*)&listSetCellBold},
      {"CellItalic", (void*)&listGetCellItalic, (void*)&listSetCellItalic},
      {"CellUnderline", (void*)&listGetCellUnderline, (void*)&listSetCellUnderline},
      {"RowPicture", (void*)&listGetRowPicture, (void*)&listSetRowPicture},
      {"CellCheck", (void*)&listCellCheckGetter, (void*)&listCellCheckSetter},
      {"CellType", (void*)&listCellTypeGetter, (void*)&listCellTypeSetter},
      {"ColumnType", (void*)&listColumnTypeGetter, (void*)&listColumnTypeSetter},
      {"CellAlignment", (void*)&listCellAlignmentGetter, (void*)&listCellAlignmentSetter},
      {"ColumnAlignment", (void*)&listColumnAlignmentGetter, (void*)&listColumnAlignmentSetter},
      {"CellAlignmentOffset", (void*)&listCellAlignmentOffsetGetter,
       (void*)&listCellAlignmentOffsetSetter},
      {"ColumnAlignmentOffset", (void*)&listColumnAlignmentOffsetGetter,
       (void*)&listColumnAlignmentOffsetSetter},
      {"Selected", (void*)&listGetSelected, (void*)&listSetSelected},
      {"Expanded", (void*)&listGetExpanded, (void*)&listSetExpanded},
      {"Heading", (void*)&listGetHeading, (void*)&listSetHeading},
  };
  const ClassRecord* c = findBuiltInClass("Listbox");
  ASSERT_NE(c, nullptr);
  for (const auto& m : members) {
    const MethodDef* found = nullptr;
    for (const MethodDef* d = c->methods; d && !found; d = d->next)
      if (_stricmp(cText(d->name), m.name) == 0) found = d;
    ASSERT_NE(found, nullptr) << m.name;
    EXPECT_EQ(static_cast<const void*>(found->code), m.code) << m.name;
    EXPECT_EQ(static_cast<const void*>(found->assigning), m.assigning) << m.name;
  }
  const struct {
    const char* name;
    const void* getter;
    const void* setter;
  } properties[] = {
      {"ListCount", (void*)&listCountGetter, nullptr},
      {"ListIndex", (void*)&listSelectionGetter, (void*)&listSelectionSetter},
      {"Text", (void*)&listTextGetter, (void*)&listTextSetter},
      {"ColumnCount", (void*)&listColumnCountGetter, (void*)&listColumnCountSetter},
      {"ColumnWidths", (void*)&listColumnWidthsGetter, (void*)&listColumnWidthsSetter},
      {"LastIndex", (void*)&listLastIndexGetter, nullptr},
      {"SelCount", (void*)&listSelCountGetter, nullptr},
      {"HeadingIndex", (void*)&listHeadingIndexGetter, (void*)&listHeadingIndexSetter},
      {"ScrollPosition", (void*)&listScrollPositionGetter, (void*)&listScrollPositionSetter},
      {"ScrollPositionX", (void*)&listScrollPositionXGetter, (void*)&listScrollPositionXSetter},
      {"TextFont", (void*)&listTextFontGetter, (void*)&listTextFontSetter},
  };
  for (const auto& p : properties) {
    const PropertyDef* d = findProperty(c, p.name, strlen(p.name));
    ASSERT_NE(d, nullptr) << p.name;
    EXPECT_EQ(static_cast<const void*>(d->getter), p.getter) << p.name;
    EXPECT_EQ(static_cast<const void*>(d->setter), p.setter) << p.name;
  }
}

// A 12 x 12 red picture.
Object* redPicture() {
  Object* picture = newPicture(12, 12, 32);
  Object* g = pictureGraphicsGetter(picture);
  graphicsForeColorSetter(g, 0, 0xFF0000);
  RuntimeGraphicsFillRect(g, 0, 0, 12, 12);
  unlockObject(g);
  return picture;
}

// A row picture is drawn before column 0's text, moves the text and the
// check box along, and is given back when its row goes.
TEST_F(Listbox, RowPictureIsDrawnInItsRowAndReleasedWithIt) {
  open({{"ColumnCount", "2"}, {"ColumnWidths", "100,100"}});
  addRows({"a", "b"});
  Object* picture = redPicture();
  listSetRowPicture(list_, 0, picture);
  Object* back = listGetRowPicture(list_, 0);
  EXPECT_EQ(back, picture);
  unlockObject(back);
  EXPECT_EQ(listGetRowPicture(list_, 1), nullptr);
  unlockObject(picture);  // the row holds its own reference now
  UpdateWindow(pane_->hwnd);
  HDC dc = GetDC(pane_->hwnd);
  const int middle = pane_->rowHeight() / 2;
  // The picture's box starts at column 0's content start (4) and centres
  // the 12 pixels in its 16.
  EXPECT_EQ(GetPixel(dc, 4 + 2 + 2 + 6, middle), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 4 + 2 + 2 + 6, pane_->rowHeight() + middle), GetSysColor(COLOR_WINDOW));
  ReleaseDC(pane_->hwnd, dc);
  // A check box in column 0 moves past the picture: its click lands 20
  // pixels further in.
  listColumnTypeSetter(list_, 0, 2);
  click(4 + 20 + 6, 0);
  EXPECT_EQ(listCellCheckGetter(list_, 0, 0), 1);
  listSetRowPicture(list_, 1, list_);  // not a Picture: refused, nothing held
  EXPECT_EQ(testing::takeRaised(), std::vector<std::string>{"IllegalCastException"});
  EXPECT_EQ(listGetRowPicture(list_, 1), nullptr);
  listSetRowPicture(list_, 1, nullptr);  // nil: no picture, nothing held
  RuntimeRemoveRow(list_, 0);            // gives the picture back (counted in TearDown)
  EXPECT_EQ(listGetRowPicture(list_, 0), nullptr);
  listGetRowPicture(list_, 5);
  EXPECT_EQ(testing::takeRaised(), std::vector<std::string>{"OutOfBoundsException"});
}

// Dragging a selected row of a list with EnableDrag past the drag distance
// raises DragRow with a DragItem; accepted, the press selects no further,
// refused, it goes on selecting as a plain drag does.
TEST_F(Listbox, DraggingASelectedRowRaisesDragRow) {
  const struct {
    const char* name;
    const char* enableDrag;
    int accept;
    Events events;
    std::vector<int> selected;
  } cases[] = {
      {"accepted", "True", 1, {"Change", "DragRow DragItem 1"}, {1}},
      {"refused", "True", 0, {"Change", "DragRow DragItem 1", "Change"}, {1, 2, 3}},
      {"without EnableDrag", "False", 1, {"Change", "Change"}, {1, 2, 3}},
  };
  for (const auto& c : cases) {
    open({{"SelectionType", "1"}, {"EnableDrag", c.enableDrag}});
    addRows({"a", "b", "c", "d", "e"});
    gDragResult = c.accept;
    // The press, the moves and the release in window coordinates, as the
    // window layer hands them over while the button is held (a posted
    // press alone ends at once: the button is not down).
    POINT origin = {0, 0};
    MapWindowPoints(pane_->hwnd, pane_->parent->hwnd, &origin, 1);
    const int rh = pane_->rowHeight(), x = origin.x + 50, y = origin.y + rh + rh / 2;
    pane_->mouseDown(x, y, 0);
    pane_->mouseDrag(x, y + 1);  // within the drag distance
    pane_->mouseDrag(x, y + 2 * rh);
    pane_->mouseDrag(x, y + 2 * rh + 2);
    finishTracking(x, y + 2 * rh + 2);
    pump();
    EXPECT_EQ(takeEvents(), c.events) << c.name;
    std::vector<int> selected;
    for (int r = 0; r < 5; ++r)
      if (listGetSelected(list_, r)) selected.push_back(r);
    EXPECT_EQ(selected, c.selected) << c.name;
    RuntimeCloseWindow(window_);
    RuntimeUnlockObject(window_);
    window_ = nullptr;
    pump();
  }
}

}  // namespace
}  // namespace quil
