#include "font_names.h"

#include "runtime/base/case_fold.h"

namespace quil {

namespace {

struct FaceRow {
  const char* requested;
  const char* face;
};
const FaceRow kFaces[] = {
    {"System", "MS Sans Serif"}, {"Application", "MS Sans Serif"}, {"Geneva", "MS Sans Serif"},
    {"Courier", "Courier New"},  {"Times", "Times New Roman"},     {"Helvetica", "Arial"},
    {"Osaka", "MS UI Gothic"},
};

struct ScriptRow {
  uint32_t script;
  uint8_t characterSet;
};
// Script codes of the application settings and the GDI character sets:
// Japanese, traditional Chinese, Hebrew, Arabic, Greek, Turkish, Thai,
// Cyrillic.
const ScriptRow kScripts[] = {{13, 128}, {21, 136}, {12, 177}, {14, 178},
                              {16, 161}, {19, 162}, {24, 222}, {34, 204}};

}  // namespace

bool sameFontName(const std::string& a, const std::string& b) {
  return equalFolded(a.data(), a.size(), b.data(), b.size());
}

std::string windowsFaceName(const std::string& requested) {
  for (const FaceRow& row : kFaces)
    if (sameFontName(requested, row.requested)) return row.face;
  return requested;
}

uint8_t characterSetForScript(uint32_t scriptCode) {
  for (const ScriptRow& row : kScripts)
    if (row.script == scriptCode) return row.characterSet;
  return 1;  // DEFAULT_CHARSET
}

}  // namespace quil
