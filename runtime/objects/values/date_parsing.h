// Reading a date typed in the user's locale (date_parsing.cpp tells how).
#pragma once
#include <cstdint>
#include <string>

namespace quil {

// The local time value of the date in `text` at the current local time of
// day; false when the text holds no real date.
bool localDateTicks(std::wstring text, int64_t* ticks);

}  // namespace quil
