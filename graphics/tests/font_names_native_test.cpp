// Font names mapped to Windows faces in any letter case, and the character
// set of each script code.
#include <gtest/gtest.h>

#include "graphics/font_names.h"

namespace quil {
namespace {

TEST(FontNames, MappedInAnyLetterCase) {
  const std::pair<const char*, const char*> cases[] = {
      {"Geneva", "MS Sans Serif"},
      {"gEnEvA", "MS Sans Serif"},
      {"SYSTEM", "MS Sans Serif"},
      {"application", "MS Sans Serif"},
      {"courier", "Courier New"},
      {"Times", "Times New Roman"},
      {"HELVETICA", "Arial"},
      {"Osaka", "MS UI Gothic"},
      {"Arial", "Arial"},
      {"Courier New", "Courier New"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(windowsFaceName(c.first), c.second) << c.first;
}

TEST(FontNames, CharacterSetsOfScriptCodes) {
  const std::pair<uint32_t, int> cases[] = {{13, 128}, {21, 136}, {12, 177}, {14, 178}, {16, 161},
                                            {19, 162}, {24, 222}, {34, 204}, {0, 1},    {99, 1}};
  for (const auto& c : cases) EXPECT_EQ(characterSetForScript(c.first), c.second) << c.first;
}

}  // namespace
}  // namespace quil
