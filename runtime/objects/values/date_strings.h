// A date as text in the user's locale.
#pragma once
#include <cstdint>
#include <string>

namespace quil {

// The text of a local time value in form `form` of dateStringGetter: 0 the
// short date, 1 the long date, 2 the long date with day and month names
// abbreviated, 3 the time without seconds, 4 with them. Unknown forms give
// the empty string.
std::wstring dateText(int64_t localTicks, int32_t form);

}  // namespace quil
