// The names and character sets of fonts: the language's font names (some of
// them from another platform) mapped to the faces Windows has, and the
// character set that the application's script code asks for.
#pragma once
#include <cstdint>
#include <string>

namespace quil {

// The Windows face for a requested font name (letter case ignored):
// "System", "Application" and "Geneva" give "MS Sans Serif", "Courier"
// "Courier New", "Times" "Times New Roman", "Helvetica" "Arial", "Osaka"
// "MS UI Gothic"; any other name is kept as it is.
std::string windowsFaceName(const std::string& requested);

// The font character set for the application's script code (13 Japanese
// gives 128, and so on, as the table in font_names.cpp says); 1, the
// default set, for any other code.
uint8_t characterSetForScript(uint32_t scriptCode);

// True when two font names are the same, letter case ignored.
bool sameFontName(const std::string& a, const std::string& b);

}  // namespace quil
