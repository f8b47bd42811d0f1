// Listbox benchmark. A Listbox and the platform's list-view control (report
// view, one column) of the same size, in two visible windows of one run,
// take turns at the same work; the median of the repetitions is printed
// with the ratio (run-time / native):
//
//   add rows     AddRow of N rows (100,000 by default) in shuffled order,
//                then the list painted: LVM_INSERTITEM at the end on the
//                native side, between LVM_SETITEMCOUNT with redrawing off
//                and redrawing on again, as its documentation advises;
//   sort         the rows sorted by their text (letter case ignored) and
//                painted: a heading click on the Listbox (raising
//                SortColumn, which no handler takes, so the list sorts
//                itself), LVM_SORTITEMS comparing the texts the items'
//                parameters point at on the native side;
//   page down    one page of scrolling down (WM_VSCROLL SB_PAGEDOWN) and
//                the paint that follows, through the first 200 pages;
//   full redraw  the whole client area invalidated and painted.
//
// Goal: faster than the list-view on each row.
//
//   listbox_bench [--ops N] [--reps R]   (N rows, default 100000)
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <algorithm>
#include <climits>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "description_builder.h"
#include "runtime/core/block_allocator.h"
#include "runtime/core/class_table.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/process_state.h"
#include "runtime/core/string_record.h"
#include "runtime/objects/language_classes.h"
#include "ui/listbox_object.h"
#include "ui/listbox_pane.h"
#include "ui/window_layer.h"

namespace quil::bench {
namespace {

constexpr int kListWidth = 400, kListHeight = 600, kPages = 200;

uint32_t word(const void* p) { return uint32_t(uintptr_t(p)); }

enum : int32_t { kWindow, kListbox, kBenchWindow, kBenchList };

void buildClasses() {
  static std::vector<std::vector<uint32_t>> descs = {
      {1, word(newString("Window"))},
      {1, word(newString("Listbox"))},
      {0, 120, word(newString("BenchWindow")), kWindow, 0, 0, 0, 0, 0, 0, 0},
      {0, 544, word(newString("BenchList")), kListbox, 0, 0, 0, 0, 0, 0, 0},
  };
  static std::vector<uint32_t> table;
  table.push_back(uint32_t(descs.size()));
  for (auto& d : descs) table.push_back(word(d.data()));
  buildClassTable(table.data());
}

void pump() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
}

// Paints what is invalid now, as the loop would before waiting again.
void paint(HWND h) {
  pump();
  UpdateWindow(h);
}

// Row texts in shuffled order, so that sorting has work to do.
std::vector<std::string> rowTexts(uint32_t n) {
  std::vector<std::string> texts(n);
  for (uint32_t i = 0; i < n; ++i) {
    char t[32];
    std::snprintf(t, sizeof t, "Row %07u item", i);
    texts[i] = t;
  }
  std::shuffle(texts.begin(), texts.end(), std::mt19937(12345));
  return texts;
}

struct Times {
  double add = 0, sort = 0, page = 0, redraw = 0;
  int pageRows = 0;
};

// The Listbox side: one window holding one list.
class RuntimeSide {
 public:
  RuntimeSide() {
    desc_ = testing::windowDescription(kBenchWindow, kListWidth + 20, kListHeight + 20,
                                       {{kBenchList,
                                         {{"Name", "L"},
                                          {"Left", "10"},
                                          {"Top", "10"},
                                          {"Width", std::to_string(kListWidth)},
                                          {"Height", std::to_string(kListHeight)},
                                          {"HasHeading", "True"}}}});
    window_ = RuntimeCreateWindow(desc_.data(), nullptr);
    String* name = newString("L");
    list_ = RuntimeControlFetch(window_, name);
    unlockString(name);
    pane_ = listPane(list_);
  }
  ~RuntimeSide() {  // the list is lent by the window, which holds it
    RuntimeCloseWindow(window_);
    RuntimeUnlockObject(window_);
    pump();
  }
  bool ready() const { return pane_ != nullptr; }

  Times run(const std::vector<String*>& texts) {
    Times t;
    RuntimeListEmpty(list_);
    listHeadingIndexSetter(list_, 0, -1);  // the heading click sorts ascending
    paint(pane_->hwnd);
    double start = seconds();
    for (String* s : texts) RuntimeListAddRow(list_, s);
    paint(pane_->hwnd);
    t.add = (seconds() - start) * 1e3;
    // The heading click as the system delivers it, on column 0's heading.
    start = seconds();
    PostMessageA(pane_->hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 4));
    PostMessageA(pane_->hwnd, WM_LBUTTONUP, 0, MAKELPARAM(40, 4));
    paint(pane_->hwnd);
    t.sort = (seconds() - start) * 1e3;
    t.page = pageDown(pane_->hwnd);
    t.redraw = redraw(pane_->hwnd);
    t.pageRows = pane_->visibleRowCount();
    return t;
  }
  // The first and last rows, to check that both sides did the same work.
  std::string firstText() { return text(0); }
  std::string lastText() { return text(listCountGetter(list_, 0) - 1); }

  static double pageDown(HWND h);
  static double redraw(HWND h);

 private:
  std::string text(int row) {
    String* s = RuntimeGetRow(list_, row);
    std::string t = s ? std::string(cText(s), size_t(stringLength(s))) : "";
    if (s) unlockString(s);
    return t;
  }
  std::vector<uint8_t> desc_;
  Object* window_ = nullptr;
  Object* list_ = nullptr;
  ListboxPane* pane_ = nullptr;
};

double RuntimeSide::pageDown(HWND h) {
  SendMessageA(h, WM_VSCROLL, SB_TOP, 0);
  paint(h);
  const double start = seconds();
  for (int p = 0; p < kPages; ++p) {
    SendMessageA(h, WM_VSCROLL, SB_PAGEDOWN, 0);
    paint(h);
  }
  return (seconds() - start) * 1e3 / kPages;
}

double RuntimeSide::redraw(HWND h) {
  const double start = seconds();
  for (int p = 0; p < kPages; ++p) {
    InvalidateRect(h, nullptr, FALSE);
    paint(h);
  }
  return (seconds() - start) * 1e3 / kPages;
}

// The native side: a plain window holding a report-view list-view.
class NativeSide {
 public:
  NativeSide() {
    RECT r = {0, 0, kListWidth + 20, kListHeight + 20};
    AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, FALSE, 0);
    top_ = CreateWindowExA(0, "BenchPlain", "native", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 440, 0,
                           r.right - r.left, r.bottom - r.top, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
    list_ = CreateWindowExA(0, WC_LISTVIEWA, "",
                            WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS, 10,
                            10, kListWidth, kListHeight, top_, nullptr, GetModuleHandleA(nullptr),
                            nullptr);
    SendMessageA(list_, WM_SETFONT, WPARAM(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    LVCOLUMNA column = {};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.cx = kListWidth - GetSystemMetrics(SM_CXVSCROLL) - 4;
    column.pszText = const_cast<char*>("0");
    SendMessageA(list_, LVM_INSERTCOLUMNA, 0, LPARAM(&column));
  }
  ~NativeSide() {
    DestroyWindow(top_);
    pump();
  }
  bool ready() const { return list_ != nullptr; }

  Times run(const std::vector<std::string>& texts) {
    Times t;
    SendMessageA(list_, LVM_DELETEALLITEMS, 0, 0);
    paint(list_);
    double start = seconds();
    // The list-view's own advice for bulk inserts: room made once and
    // redrawing held until the end (row by row it is quadratic here).
    SendMessageA(list_, WM_SETREDRAW, FALSE, 0);
    SendMessageA(list_, LVM_SETITEMCOUNT, texts.size(), 0);
    LVITEMA item = {};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    for (const std::string& s : texts) {
      item.iItem = INT_MAX;  // at the end
      item.pszText = const_cast<char*>(s.c_str());
      item.lParam = LPARAM(s.c_str());
      SendMessageA(list_, LVM_INSERTITEMA, 0, LPARAM(&item));
    }
    SendMessageA(list_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list_, nullptr, TRUE);
    paint(list_);
    t.add = (seconds() - start) * 1e3;
    start = seconds();
    SendMessageA(list_, LVM_SORTITEMS, 0, LPARAM(&compareItems));
    paint(list_);
    t.sort = (seconds() - start) * 1e3;
    t.page = RuntimeSide::pageDown(list_);
    t.redraw = RuntimeSide::redraw(list_);
    t.pageRows = int(SendMessageA(list_, LVM_GETCOUNTPERPAGE, 0, 0));
    return t;
  }
  std::string firstText() { return text(0); }
  std::string lastText() { return text(int(SendMessageA(list_, LVM_GETITEMCOUNT, 0, 0)) - 1); }

 private:
  // The two items' texts (each item's parameter points at its text)
  // compared, letter case ignored, as the Listbox sorts.
  static int CALLBACK compareItems(LPARAM a, LPARAM b, LPARAM) {
    return lstrcmpiA(reinterpret_cast<const char*>(a), reinterpret_cast<const char*>(b));
  }
  std::string text(int row) {
    char t[64] = "";
    LVITEMA item = {};
    item.cchTextMax = sizeof t;
    item.pszText = t;
    SendMessageA(list_, LVM_GETITEMTEXTA, WPARAM(row), LPARAM(&item));
    return t;
  }
  HWND top_ = nullptr;
  HWND list_ = nullptr;
};

void printRow(const char* label, const char* unit, const std::vector<double>& ours,
              const std::vector<double>& theirs) {
  const double a = median(ours), b = median(theirs);
  std::printf("%-28s %9.2f %s %9.2f %s %8.2f   %s\n", label, a, unit, b, unit, a / b,
              a < b ? "met" : "MISSED");
}

}  // namespace
}  // namespace quil::bench

int main(int argc, char** argv) {
  using namespace quil;
  using namespace quil::bench;
  uint32_t rows = 100000;
  int reps = 3;
  if (!parseOpsAndReps(argc, argv, "listbox_bench", &rows, &reps)) return 1;
  gProcess.instance = GetModuleHandleA(nullptr);
  initBlockAllocator();
  registerLanguageClasses();
  startWindowLayer();
  buildClasses();
  INITCOMMONCONTROLSEX common = {sizeof common, ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&common);
  WNDCLASSA plain = {};
  plain.lpfnWndProc = DefWindowProcA;
  plain.hInstance = GetModuleHandleA(nullptr);
  plain.hbrBackground = HBRUSH(COLOR_BTNFACE + 1);
  plain.lpszClassName = "BenchPlain";
  RegisterClassA(&plain);

  const std::vector<std::string> texts = rowTexts(rows);
  std::vector<String*> strings;
  strings.reserve(texts.size());
  for (const std::string& t : texts) strings.push_back(newString(t.c_str()));

  std::vector<double> oa, na, os, ns, op, np, orr, nr;
  int ourPage = 0, theirPage = 0;
  bool same = true;
  {
    RuntimeSide ours;
    NativeSide theirs;
    if (!ours.ready() || !theirs.ready()) {
      std::fprintf(stderr, "listbox_bench: a list could not be made\n");
      return 1;
    }
    for (int r = 0; r < reps; ++r) {
      const Times a = ours.run(strings);
      const Times b = theirs.run(texts);
      oa.push_back(a.add), na.push_back(b.add), os.push_back(a.sort), ns.push_back(b.sort);
      op.push_back(a.page), np.push_back(b.page), orr.push_back(a.redraw), nr.push_back(b.redraw);
      ourPage = a.pageRows, theirPage = b.pageRows;
      same = same && ours.firstText() == theirs.firstText() && ours.lastText() == theirs.lastText();
    }
    if (!same)
      std::fprintf(stderr, "the two lists disagree after sorting: %s..%s against %s..%s\n",
                   ours.firstText().c_str(), ours.lastText().c_str(), theirs.firstText().c_str(),
                   theirs.lastText().c_str());
  }
  for (String* s : strings) unlockString(s);

  std::printf("Listbox beside the list-view (report view), %u rows, median of %d\n", rows, reps);
  std::printf("rows per page: Listbox %d, list-view %d\n", ourPage, theirPage);
  std::printf("goal: faster than the list-view on each row (ratio below 1.00)\n");
  std::printf("%-28s %12s %12s %8s\n", "", "Listbox", "list-view", "ratio");
  char label[64];
  std::snprintf(label, sizeof label, "AddRow x%u + paint", rows);
  printRow(label, "ms", oa, na);
  printRow("sort and redraw", "ms", os, ns);
  printRow("page down + paint, per page", "ms", op, np);
  printRow("full page redraw", "ms", orr, nr);
  return same ? 0 : 1;
}
