// A date as text in the user's locale: the system's short and long date
// forms, an abbreviated form made from the long one, and the time with and
// without seconds.
#include "date_strings.h"

#include <windows.h>

#include "date_calendar.h"
#include "date_pictures.h"
#include "date_system_time.h"

namespace quil {

namespace {

enum DateForm : int32_t { kShortDate, kLongDate, kAbbreviatedDate, kShortTime, kLongTime };

// The system's buffers for these forms hold 256 characters.
constexpr int kFormBufferSize = 256;

std::wstring formatDate(const SYSTEMTIME& st, DWORD flags, const wchar_t* picture) {
  wchar_t buffer[kFormBufferSize];
  const int n = GetDateFormatW(LOCALE_USER_DEFAULT, flags, &st, picture, buffer, kFormBufferSize);
  return n > 0 ? std::wstring(buffer, size_t(n - 1)) : std::wstring();
}

std::wstring formatTime(const SYSTEMTIME& st, DWORD flags) {
  wchar_t buffer[kFormBufferSize];
  const int n = GetTimeFormatW(LOCALE_USER_DEFAULT, flags, &st, nullptr, buffer, kFormBufferSize);
  return n > 0 ? std::wstring(buffer, size_t(n - 1)) : std::wstring();
}

}  // namespace

std::wstring dateText(int64_t localTicks, int32_t form) {
  const SYSTEMTIME st = systemTimeOf(calendarFromTicks(localTicks));
  switch (form) {
    case kShortDate:
      return formatDate(st, DATE_SHORTDATE, nullptr);
    case kLongDate:
      return formatDate(st, DATE_LONGDATE, nullptr);
    case kAbbreviatedDate:
      return formatDate(st, 0, abbreviatedPicture(userLocaleText(LOCALE_SLONGDATE)).c_str());
    case kShortTime:
      return formatTime(st, TIME_NOSECONDS);
    case kLongTime:
      return formatTime(st, 0);
    default:
      return std::wstring();
  }
}

}  // namespace quil
