// Window benchmark. Times, side by side in one run, with the contenders
// taking turns and the median of several repetitions printed:
//
//   click         a posted button press and release, taken from the queue
//                 and dispatched to a window whose MouseDown handler runs,
//                 against the same messages dispatched to a plain window
//                 procedure that only counts them;
//   create/close  RuntimeCreateWindow of a hidden window with 1, 50 and 300
//                 canvas panes, then its close, against CreateWindowEx of a
//                 plain top-level window and as many plain child windows,
//                 then DestroyWindow;
//   controls      the same with 300 standard controls (push buttons, check
//                 boxes, static texts and progress bars in turn, captions
//                 and fonts set) against CreateWindowEx of the same 300
//                 native controls with WM_SETFONT (goal: within 1.5x).
//
//   window_bench [--ops N] [--reps R]   (N clicks; windows: N / 100 each)
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "runtime/core/block_allocator.h"
#include "runtime/core/class_table.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/process_state.h"
#include "runtime/objects/language_classes.h"
#include "ui/window_layer.h"

namespace quil::bench {
namespace {

int gHandled = 0;

extern "C" int32_t __cdecl benchMouseDown(Object*, int32_t, int32_t) {
  ++gHandled;
  return 0;
}

LRESULT CALLBACK plainProcedure(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_LBUTTONDOWN) ++gHandled;
  return DefWindowProcA(h, m, w, l);
}

uint32_t word(const void* p) { return uint32_t(uintptr_t(p)); }

enum : int32_t {
  kWindow,
  kCanvas,
  kPushButton,
  kCheckBox,
  kStaticText,
  kProgressBar,
  kBenchWindow
};

void buildClasses() {
  static std::vector<std::vector<uint32_t>> descs = {
      {1, word(newString("Window"))},
      {1, word(newString("Canvas"))},
      {1, word(newString("PushButton"))},
      {1, word(newString("CheckBox"))},
      {1, word(newString("StaticText"))},
      {1, word(newString("ProgressBar"))},
      {0, 120, word(newString("BenchWindow")), kWindow, 0, 0, 0, 0, 1, word(newString("MouseDown")),
       word((void*)&benchMouseDown), 0, 0, 0},
  };
  static std::vector<uint32_t> table;
  table.push_back(uint32_t(descs.size()));
  for (auto& d : descs) table.push_back(word(d.data()));
  buildClassTable(table.data());
}

void integer(std::vector<uint8_t>& out, int32_t v) {  // non-negative values only
  uint32_t m = uint32_t(v);
  uint8_t first = uint8_t(m & 0x3F);
  m >>= 6;
  if (m) first |= 0x80;
  out.push_back(first);
  while (m) {
    uint8_t b = uint8_t(m & 0x7F);
    m >>= 7;
    if (m) b |= 0x80;
    out.push_back(b);
  }
}

void text(std::vector<uint8_t>& out, const std::string& s) {
  integer(out, int32_t(s.size()));
  out.insert(out.end(), s.begin(), s.end());
}

// The start of a description body: a hidden 640 x 480 bench window; its
// controls follow.
std::vector<uint8_t> hiddenWindowStart() {
  std::vector<uint8_t> body;
  integer(body, 3);
  integer(body, kBenchWindow);
  text(body, "Visible"), text(body, "False");
  text(body, "Width"), text(body, "640");
  text(body, "Height"), text(body, "480");
  return body;
}

// The whole description: the body ended, its length field first.
std::vector<uint8_t> finished(std::vector<uint8_t>& body) {
  integer(body, 0);
  const uint32_t n = uint32_t(body.size());  // little-endian, as the image stores it
  std::vector<uint8_t> out = {uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)};
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// A hidden 640 x 480 window with `panes` canvases of 20 x 20 in a grid.
std::vector<uint8_t> description(int panes) {
  std::vector<uint8_t> body = hiddenWindowStart();
  integer(body, panes);
  for (int i = 0; i < panes; ++i) {
    integer(body, kCanvas);
    integer(body, 5);
    text(body, "Name"), text(body, "P" + std::to_string(i));
    text(body, "Left"), text(body, std::to_string(i % 30 * 21));
    text(body, "Top"), text(body, std::to_string(i / 30 * 21));
    text(body, "Width"), text(body, "20");
    text(body, "Height"), text(body, "20");
  }
  return finished(body);
}

// The four standard controls the controls rows take in turn, with the
// native class and style of the same control made directly.
struct StandardKind {
  int32_t classIndex;
  const char* textProperty;  // null: the control shows no text
  const char* nativeClass;
  DWORD nativeStyle;
};
const StandardKind kStandardKinds[] = {
    {kPushButton, "Caption", "BUTTON", BS_PUSHBUTTON | WS_TABSTOP},
    {kCheckBox, "Caption", "BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP},
    {kStaticText, "Text", "STATIC", SS_LEFT},
    {kProgressBar, nullptr, "msctls_progress32", 0},
};

// A hidden 640 x 480 window with `count` standard controls of 60 x 15.
std::vector<uint8_t> controlsDescription(int count) {
  std::vector<uint8_t> body = hiddenWindowStart();
  integer(body, count);
  for (int i = 0; i < count; ++i) {
    const StandardKind& k = kStandardKinds[i % 4];
    integer(body, k.classIndex);
    integer(body, k.textProperty ? 6 : 5);
    text(body, "Name"), text(body, "C" + std::to_string(i));
    text(body, "Left"), text(body, std::to_string(i % 10 * 63));
    text(body, "Top"), text(body, std::to_string(i / 10 * 16));
    text(body, "Width"), text(body, "60");
    text(body, "Height"), text(body, "15");
    if (k.textProperty) text(body, k.textProperty), text(body, "Item " + std::to_string(i));
  }
  return finished(body);
}

void pump() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
}

double clicks(HWND h, uint32_t n) {
  gHandled = 0;
  const double t = seconds();
  for (uint32_t i = 0; i < n; ++i) {
    PostMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(600, 400));
    PostMessageA(h, WM_LBUTTONUP, 0, MAKELPARAM(600, 400));
    pump();
  }
  const double ns = (seconds() - t) * 1e9 / n;
  if (gHandled != int(n)) std::fprintf(stderr, "only %d of %u presses were handled\n", gHandled, n);
  return ns;
}

// A hidden plain top-level window whose client area is 640 x 480.
HWND plainTopLevel() {
  RECT r = {0, 0, 640, 480};
  AdjustWindowRectEx(&r, WS_CAPTION | WS_SYSMENU, FALSE, 0);
  return CreateWindowExA(0, "BenchPlain", "", WS_CAPTION | WS_SYSMENU, 10, 50, r.right - r.left,
                         r.bottom - r.top, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
}

struct Times {
  double create, close;
};

Times runtimeWindows(const std::vector<uint8_t>& desc, uint32_t n) {
  std::vector<Object*> made(n);
  double t = seconds();
  for (uint32_t i = 0; i < n; ++i) made[i] = RuntimeCreateWindow(desc.data(), nullptr);
  const double create = (seconds() - t) * 1e6 / n;
  t = seconds();
  for (Object* o : made) {
    RuntimeCloseWindow(o);
    RuntimeUnlockObject(o);
  }
  pump();
  return {create, (seconds() - t) * 1e6 / n};
}

Times plainWindows(int panes, uint32_t n) {
  std::vector<HWND> made(n);
  double t = seconds();
  for (uint32_t i = 0; i < n; ++i) {
    HWND top = plainTopLevel();
    for (int p = 0; p < panes; ++p)
      CreateWindowExA(0, "BenchPlain", "", WS_CHILD | WS_VISIBLE, p % 30 * 21, p / 30 * 21, 20, 20,
                      top, nullptr, GetModuleHandleA(nullptr), nullptr);
    made[i] = top;
  }
  const double create = (seconds() - t) * 1e6 / n;
  t = seconds();
  for (HWND h : made) DestroyWindow(h);
  pump();
  return {create, (seconds() - t) * 1e6 / n};
}

Times nativeControls(int count, uint32_t n) {
  const HFONT font = HFONT(GetStockObject(DEFAULT_GUI_FONT));
  std::vector<HWND> made(n);
  double t = seconds();
  for (uint32_t i = 0; i < n; ++i) {
    HWND top = plainTopLevel();
    for (int c = 0; c < count; ++c) {
      const StandardKind& k = kStandardKinds[c % 4];
      const std::string caption = k.textProperty ? "Item " + std::to_string(c) : "";
      HWND h = CreateWindowExA(
          0, k.nativeClass, caption.c_str(), WS_CHILD | WS_VISIBLE | k.nativeStyle, c % 10 * 63,
          c / 10 * 16, 60, 15, top, HMENU(uintptr_t(100 + c)), GetModuleHandleA(nullptr), nullptr);
      SendMessageA(h, WM_SETFONT, WPARAM(font), FALSE);
    }
    made[i] = top;
  }
  const double create = (seconds() - t) * 1e6 / n;
  t = seconds();
  for (HWND h : made) DestroyWindow(h);
  pump();
  return {create, (seconds() - t) * 1e6 / n};
}

}  // namespace
}  // namespace quil::bench

int main(int argc, char** argv) {
  using namespace quil;
  using namespace quil::bench;
  uint32_t ops = 20000;
  int reps = 5;
  if (!parseOpsAndReps(argc, argv, "window_bench", &ops, &reps)) return 1;
  gProcess.instance = GetModuleHandleA(nullptr);
  initBlockAllocator();
  registerLanguageClasses();
  startWindowLayer();
  buildClasses();
  WNDCLASSA plain = {};
  plain.lpfnWndProc = plainProcedure;
  plain.hInstance = GetModuleHandleA(nullptr);
  plain.lpszClassName = "BenchPlain";
  RegisterClassA(&plain);

  // Clicks: the run-time's window with no panes under the point.
  const std::vector<uint8_t> one = description(1);
  Object* window = RuntimeCreateWindow(one.data(), nullptr);
  const HWND viewHandle = HWND(uintptr_t(getterWinHWND(window)));
  const HWND plainHandle = CreateWindowExA(0, "BenchPlain", "", WS_CAPTION, 0, 0, 640, 480, nullptr,
                                           nullptr, GetModuleHandleA(nullptr), nullptr);
  std::vector<double> ours, theirs;
  for (int r = 0; r < reps; ++r) {
    ours.push_back(clicks(viewHandle, ops));
    theirs.push_back(clicks(plainHandle, ops));
  }
  std::printf("%-34s %12s %12s %8s\n", "", "run-time", "Win32", "ratio");
  std::printf("%-34s %9.0f ns %9.0f ns %8.2f\n", "click to MouseDown / procedure", median(ours),
              median(theirs), median(ours) / median(theirs));
  RuntimeCloseWindow(window);
  RuntimeUnlockObject(window);
  DestroyWindow(plainHandle);
  pump();

  const uint32_t windows = ops / 1000 > 0 ? ops / 1000 : 1;
  for (int panes : {1, 50, 300}) {
    const std::vector<uint8_t> desc = description(panes);
    std::vector<double> oc, ocl, pc, pcl;
    for (int r = 0; r < reps; ++r) {
      const Times a = runtimeWindows(desc, windows);
      const Times b = plainWindows(panes, windows);
      oc.push_back(a.create), ocl.push_back(a.close), pc.push_back(b.create),
          pcl.push_back(b.close);
    }
    char label[64];
    std::snprintf(label, sizeof label, "create, %d pane%s", panes, panes == 1 ? "" : "s");
    std::printf("%-34s %9.0f us %9.0f us %8.2f\n", label, median(oc), median(pc),
                median(oc) / median(pc));
    std::snprintf(label, sizeof label, "close, %d pane%s", panes, panes == 1 ? "" : "s");
    std::printf("%-34s %9.0f us %9.0f us %8.2f\n", label, median(ocl), median(pcl),
                median(ocl) / median(pcl));
  }

  const std::vector<uint8_t> controls = controlsDescription(300);
  std::vector<double> oc, ocl, nc, ncl;
  for (int r = 0; r < reps; ++r) {
    const Times a = runtimeWindows(controls, windows);
    const Times b = nativeControls(300, windows);
    oc.push_back(a.create), ocl.push_back(a.close), nc.push_back(b.create), ncl.push_back(b.close);
  }
  std::printf("%-34s %9.0f us %9.0f us %8.2f   (goal: within 1.5x)\n",
              "create, 300 standard controls", median(oc), median(nc), median(oc) / median(nc));
  std::printf("%-34s %9.0f us %9.0f us %8.2f\n", "close, 300 standard controls", median(ocl),
              median(ncl), median(ocl) / median(ncl));
  return 0;
}
