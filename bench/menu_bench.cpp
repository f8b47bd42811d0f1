// Menu benchmark. Times, side by side in one run, with the contenders
// taking turns and the median of several repetitions printed:
//
//   keystroke     a key message offered to the run-time's shortcut table of
//                 200 menu-item shortcuts, against TranslateAccelerator over
//                 an accelerator table of the same 200 keys; once for a key
//                 that is no shortcut (the whole table searched, as for
//                 typing) and once for the first shortcut registered (found
//                 last; the run-time runs its enabling pass and dispatches
//                 the item, Win32 sends WM_COMMAND to the window);
//   enabling pass the run-time's pass over a bar of 300 items whose
//                 EnableMenu handlers flip them between passes, against 300
//                 raw EnableMenuItem calls flipping them.
//
//   menu_bench [--ops N] [--reps R]   (N keystrokes; N / 10 passes)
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
#include "ui/language_objects.h"
#include "ui/menu_bar.h"
#include "ui/menu_dispatch.h"
#include "ui/shortcut_table.h"
#include "ui/window_layer.h"

namespace quil::bench {
namespace {

int gCommands = 0;
bool gEnable = false;

extern "C" int32_t __cdecl benchAction(Object*) {
  ++gCommands;
  return 1;
}
extern "C" void __cdecl benchEnableMenu(Object* item) { RuntimeEnableMenu(item, gEnable); }

LRESULT CALLBACK plainProcedure(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_COMMAND) ++gCommands;
  return DefWindowProcA(h, m, w, l);
}

uint32_t word(const void* p) { return uint32_t(uintptr_t(p)); }

enum : int32_t { kWindow, kMenuItem, kBenchItem };

void buildClasses() {
  static std::vector<std::vector<uint32_t>> descs = {
      {1, word(newString("Window"))},
      {1, word(newString("MenuItem"))},
      {0, 84, word(newString("BenchItem")), kMenuItem, 0, 0, 0, 0, 2, word(newString("Action")),
       word((void*)&benchAction), 0, word(newString("EnableMenu")), word((void*)&benchEnableMenu),
       0, 0, 0},
  };
  static std::vector<uint32_t> table;
  table.push_back(uint32_t(descs.size()));
  for (auto& d : descs) table.push_back(word(d.data()));
  buildClassTable(table.data());
}

void integer(std::vector<uint8_t>& out, int32_t v) {  // non-negative values and 0x80000000
  const bool none = v == int32_t(0x80000000u);
  uint32_t m = uint32_t(v);
  uint8_t first = uint8_t((m & 0x3F) | (none ? 0x40 : 0));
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

void record(std::vector<uint8_t>& out, const std::string& name, const std::string& key,
            int32_t cls) {
  integer(out, 0);
  text(out, name), text(out, name);
  integer(out, int32_t(0x80000000u));
  text(out, key), text(out, ""), text(out, "");
  out.push_back(0), out.push_back(0);
  integer(out, cls);
}

// The command key of item i: Control, Shift and Alt combinations of 50
// letters and function keys; 200 distinct shortcuts.
std::string keyOf(int i) {
  static const char* const kModifiers[] = {"", "Shift-", "Alt-Shift-", "Alt-"};
  const int k = i % 50;
  const std::string key = k < 26 ? std::string(1, char('A' + k)) : "F" + std::to_string(k - 25);
  return kModifiers[i / 50] + (k < 26 ? key : "Control-" + key);
}

// A bar of `menus` menus of `perMenu` items each; with shortcuts when asked.
std::vector<uint8_t> menuBar(int menus, int perMenu, bool shortcuts) {
  std::vector<uint8_t> body;
  integer(body, menus);
  for (int m = 0; m < menus; ++m) {
    record(body, "M" + std::to_string(m), "", kMenuItem);
    integer(body, perMenu);
    for (int i = 0; i < perMenu; ++i) {
      const int n = m * perMenu + i;
      record(body, "I" + std::to_string(n), shortcuts ? keyOf(n) : "", kBenchItem);
    }
  }
  return body;
}

// The message a key press gives, with the modifiers held as the state says.
MSG keyMessage(HWND h, UINT vk) {
  MSG m = {};
  m.hwnd = h;
  m.message = WM_KEYDOWN;
  m.wParam = vk;
  return m;
}

void pump() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
}

template <class F>
double nsPer(uint32_t n, F f) {
  const double t = seconds();
  for (uint32_t i = 0; i < n; ++i) f();
  return (seconds() - t) * 1e9 / n;
}

}  // namespace
}  // namespace quil::bench

int main(int argc, char** argv) {
  using namespace quil;
  using namespace quil::bench;
  uint32_t ops = 20000;
  int reps = 5;
  if (!parseOpsAndReps(argc, argv, "menu_bench", &ops, &reps)) return 1;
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
  // Keys reach the run-time's table from one of its windows: a hidden one.
  std::vector<uint8_t> window;
  integer(window, 1), integer(window, kWindow), text(window, "Visible"), text(window, "False");
  integer(window, 0), integer(window, 0);
  std::vector<uint8_t> described(4);
  const uint32_t length = uint32_t(window.size());
  std::memcpy(described.data(), &length, 4);
  described.insert(described.end(), window.begin(), window.end());
  Object* view = RuntimeCreateWindow(described.data(), nullptr);
  const HWND viewHandle = HWND(uintptr_t(getterWinHWND(view)));
  const HWND plainHandle = CreateWindowExA(0, "BenchPlain", "", WS_CAPTION, 0, 0, 200, 100, nullptr,
                                           nullptr, GetModuleHandleA(nullptr), nullptr);

  // 200 shortcuts: the run-time's bar, and the same keys as accelerators.
  const std::vector<uint8_t> shortcutBar = menuBar(4, 50, true);
  buildMenuBar(shortcutBar.data(), uint32_t(shortcutBar.size()));
  std::vector<ACCEL> accelerators;
  for (int i = 0; i < 200; ++i) {
    uint32_t modifiers = 0, vk = 0;
    const std::string name = "I" + std::to_string(i);
    resolveShortcutText(shortcutOfItem(findMenuItem(name.data(), name.size(), kNoArrayIndex)),
                        &modifiers, &vk);
    BYTE flags = FVIRTKEY;
    if (modifiers & 0x1000) flags |= FCONTROL;
    if (modifiers & 0x0200) flags |= FSHIFT;
    if (modifiers & 0x0800) flags |= FALT;
    accelerators.push_back({flags, WORD(vk), WORD(2000 + i)});
  }
  HACCEL table = CreateAcceleratorTableA(accelerators.data(), int(accelerators.size()));
  // Ctrl held, as for the first shortcut (Ctrl+A): the state both read.
  BYTE keys[256];
  GetKeyboardState(keys);
  keys[VK_CONTROL] = 0x80;
  SetKeyboardState(keys);

  std::vector<double> missOurs, missTheirs, hitOurs, hitTheirs, passOurs, passTheirs;
  const MSG missOnView = keyMessage(viewHandle, VK_OEM_3),
            missOnPlain = keyMessage(plainHandle, VK_OEM_3);
  const MSG hitOnView = keyMessage(viewHandle, 'A'), hitOnPlain = keyMessage(plainHandle, 'A');
  for (int r = 0; r < reps; ++r) {
    missOurs.push_back(nsPer(ops, [&] { offerKeyToShortcuts(missOnView); }));
    missTheirs.push_back(nsPer(ops, [&] {
      MSG m = missOnPlain;
      TranslateAcceleratorA(plainHandle, table, &m);
    }));
    gCommands = 0;
    gEnable = true;
    hitOurs.push_back(nsPer(ops / 10, [&] { offerKeyToShortcuts(hitOnView); }));
    if (gCommands != int(ops / 10)) std::fprintf(stderr, "only %d shortcuts ran\n", gCommands);
    gCommands = 0;
    hitTheirs.push_back(nsPer(ops / 10, [&] {
      MSG m = hitOnPlain;
      TranslateAcceleratorA(plainHandle, table, &m);
    }));
    if (gCommands != int(ops / 10)) std::fprintf(stderr, "only %d accelerators ran\n", gCommands);
  }
  keys[VK_CONTROL] = 0;
  SetKeyboardState(keys);
  destroyMenuBar();
  DestroyAcceleratorTable(table);

  // The enabling pass over 300 items, flipping each between passes.
  const std::vector<uint8_t> passBar = menuBar(3, 100, false);
  buildMenuBar(passBar.data(), uint32_t(passBar.size()));
  HMENU raw = CreatePopupMenu();
  for (int i = 0; i < 300; ++i) AppendMenuA(raw, MF_STRING, UINT_PTR(3000 + i), "item");
  const uint32_t passes = ops / 10;
  for (int r = 0; r < reps; ++r) {
    passOurs.push_back(nsPer(passes,
                             [&] {
                               gEnable = !gEnable;
                               runEnablingPass();
                             }) /
                       1000);
    passTheirs.push_back(nsPer(passes,
                               [&] {
                                 gEnable = !gEnable;
                                 for (int i = 0; i < 300; ++i)
                                   EnableMenuItem(
                                       raw, UINT(3000 + i),
                                       MF_BYCOMMAND | (gEnable ? MF_ENABLED : MF_GRAYED));
                               }) /
                         1000);
  }
  DestroyMenu(raw);
  destroyMenuBar();

  std::printf("%-40s %12s %12s %8s\n", "", "run-time", "Win32", "ratio");
  std::printf("%-40s %9.0f ns %9.0f ns %8.2f\n", "keystroke, no shortcut (200 in table)",
              median(missOurs), median(missTheirs), median(missOurs) / median(missTheirs));
  std::printf("%-40s %9.0f ns %9.0f ns %8.2f\n", "keystroke, the last one found (200)",
              median(hitOurs), median(hitTheirs), median(hitOurs) / median(hitTheirs));
  std::printf("%-40s %9.1f us %9.1f us %8.2f\n", "enabling pass, 300 items flipped",
              median(passOurs), median(passTheirs), median(passOurs) / median(passTheirs));
  std::printf(
      "goal: a keystroke through a table of 200 shortcuts within 1.5x of "
      "TranslateAccelerator over the same table\n");
  RuntimeCloseWindow(view);
  RuntimeUnlockObject(view);
  DestroyWindow(plainHandle);
  pump();
}
