// The readable text form of an application's classes and window
// descriptions, written beside its C sources (a ".qui" file):
//
//   class MainWindow : Window          # a subclass whose handlers are C routines
//     on Open mainOpen
//     on MouseDown mainMouseDown
//   end
//
//   window MainWindowDescription : MainWindow
//     Title = "Hello"
//     Width = 320
//     BackColor = &hFFCC00              # colours may be written in hex
//     control Pad : Canvas              # Name comes from the control line
//       Left = 10
//     end
//     bind Pad -> Other with stringBinder
//   end
//
//   menubar                            # the application's one menu bar
//     application AppMenu "App"        # read, never shown
//     end
//     menu FileMenu "File"
//       item FileOpen "Open..." key "O"
//       separator
//       submenu FileRecent "Recent"
//         item RecentFile "(none)" index 0
//       end
//       item FileQuit "Quit" key "Q" : QuitMenuItem
//     end
//     placeholder
//   end
//
// and, inside a class block, "menu ITEMNAME ROUTINE" for a menu handler.
//
// The packer turns it into data of the image: the class descriptions, the
// application description QuilAppDescription listing every class named (the
// declared ones and the run-time's), and one window description per window
// under the window's symbol, which C code passes to RuntimeCreateWindow.
#ifndef QUIL_PACKER_WINDOW_TEXT_H
#define QUIL_PACKER_WINDOW_TEXT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "runtime/base/byte_order.h"

namespace quil {

struct TextClass {
  std::string name;
  std::string superclass;
  std::int32_t size = -1;                                    // -1: the superclass's size
  std::vector<std::pair<std::string, std::string>> events;   // event, C routine
  std::vector<std::pair<std::string, std::string>> methods;  // method, C routine
  std::vector<std::pair<std::string, std::string>> menus;    // menu item name, C routine
};

// One record of the menu bar: a top-level menu (kind 0, or 1 for the
// application menu), an item, a separator or a placeholder (kind 2).
struct TextMenuRecord {
  std::int32_t kind = 0;
  std::string name;
  std::string text;
  std::string commandKey;
  std::int32_t index = INT32_MIN;  // outside menu arrays
  std::string className = "MenuItem";
  bool hasSubmenu = false;
  std::vector<TextMenuRecord> items;  // a menu's items, or a submenu's
  std::size_t line = 0;               // for messages
};

using TextPairs = std::vector<std::pair<std::string, std::string>>;

struct TextControl {
  std::string className;
  TextPairs properties;  // Name first
};

struct TextBinding {
  std::string source, sourcePart, target, targetPart, binder;
};

struct TextWindow {
  std::string symbol;
  std::string className;
  TextPairs properties;
  std::vector<TextControl> controls;
  std::vector<TextBinding> bindings;
};

struct WindowText {
  std::vector<TextClass> classes;
  std::vector<TextWindow> windows;
  bool hasMenuBar = false;
  std::vector<TextMenuRecord> menuBar;  // the top-level menus
};

// Throws PackError naming `displayName` and the line for malformed text.
WindowText parseWindowText(const std::string& text, const std::string& displayName);

// Appends one description integer (sign and 6 bits, then 7 bits a byte).
void appendDescriptionInteger(Bytes& out, std::int32_t value);
void appendDescriptionString(Bytes& out, const std::string& text);

// The description body of a window (without its length field); class
// indexes come from `classIndex`. Throws PackError for a binding that names
// no control.
// The menu description body (without its length field); class indexes
// come from `classIndex`.
Bytes encodeMenuBody(const std::vector<TextMenuRecord>& menus,
                     std::int32_t (*classIndex)(const std::string&, void*), void* context);

Bytes encodeWindowBody(const TextWindow& window,
                       std::int32_t (*classIndex)(const std::string&, void*), void* context);

}  // namespace quil

#endif
