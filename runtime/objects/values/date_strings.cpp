// A date as text in the user's locale: the system's short and long date
// forms, an abbreviated form made from the long one, and the time with and
// without seconds.
#include <windows.h>

#include "runtime/objects/strings/ansi_text.h"
#include "date_calendar.h"
#include "date_object.h"
#include "date_pictures.h"
#include "date_system_time.h"
#include "runtime/core/object_model.h"
#include "runtime/core/entry_points.h"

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

std::wstring dateText(const SYSTEMTIME& st, int32_t form) {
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

}  // namespace

}  // namespace quil

using namespace quil;

extern "C" {

// Formats a normalised copy: the date's own fields and dirty mark stay as
// they were. Unknown forms give the empty string.
String* __cdecl dateStringGetter(Object* date, int32_t form) {
  if (!date) {
    raiseNewException("NilObjectException");
    return nullptr;
  }
  const std::string text = ansiFromWide(dateText(systemTimeOf(calendarFromTicks(dateTicks(date))), form));
  return newString(text.data(), int32_t(text.size()));
}

}  // extern "C"
