// Builds menu description bodies for the menu reader's tests: records and
// item lists in the order the data image carries them.
#pragma once
#include <string>
#include <utility>

#include "description_builder.h"

namespace quil::testing {

struct MenuRecordSpec {
  MenuRecordSpec(int32_t kind, std::string text, std::string name,
                 int32_t index = int32_t(0x80000000u), std::string commandKey = "",
                 bool hasSubmenu = false, int32_t classIndex = 18)
      : kind(kind),
        text(std::move(text)),
        name(std::move(name)),
        index(index),
        commandKey(std::move(commandKey)),
        hasSubmenu(hasSubmenu),
        classIndex(classIndex) {}
  int32_t kind;
  std::string text;
  std::string name;
  int32_t index;
  std::string commandKey;
  bool hasSubmenu;
  int32_t classIndex;
};

inline DescriptionBuilder& menuRecord(DescriptionBuilder& d, const MenuRecordSpec& r) {
  d.integer(r.kind).text(r.text).text(r.name).integer(r.index).text(r.commandKey);
  d.text("").text("");
  d.bytes.push_back(0);
  d.bytes.push_back(r.hasSubmenu ? 1 : 0);
  return d.integer(r.classIndex);
}

// The menu bar of the format's own example: the application menu with one
// placeholder, "File" with Quit (command key Q) and a placeholder,
// "property" with a separator and two items, and a last placeholder menu.
inline DescriptionBuilder exampleMenuBar() {
  DescriptionBuilder d;
  d.integer(4);
  menuRecord(d, {1, "App", "AppMenu"}).integer(1);
  menuRecord(d, {2, "", ""});
  menuRecord(d, {0, "File", "FileMenu"}).integer(2);
  menuRecord(d, {0, "Quit", "FileQuit", int32_t(0x80000000u), "Q"});
  menuRecord(d, {2, "", ""});
  menuRecord(d, {0, "property", "PropertyMenu"}).integer(3);
  menuRecord(d, {0, "-", "Separator1"});
  menuRecord(d, {0, "Alpha", "PropAlpha", int32_t(0x80000010u)});
  menuRecord(d, {0, "Beta", "PropBeta", int32_t(0x80100000u), "Shift-B"});
  menuRecord(d, {2, "", ""}).integer(0);
  return d;
}

}  // namespace quil::testing
