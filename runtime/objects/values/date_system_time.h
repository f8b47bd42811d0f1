// The calendar's fields and the system's calendar record (SYSTEMTIME),
// converted where the run-time calls the system: GetLocalTime,
// GetDateFormatW, GetTimeFormatW.
#pragma once
#include <windows.h>

#include "date_calendar.h"

namespace quil {

inline CalendarFields calendarFieldsOf(const SYSTEMTIME& st) {
  return {st.wYear, st.wMonth,  st.wDayOfWeek, st.wDay,
          st.wHour, st.wMinute, st.wSecond,    st.wMilliseconds};
}

// The fields must lie inside their ranges, as calendarFromTicks gives them.
inline SYSTEMTIME systemTimeOf(const CalendarFields& f) {
  SYSTEMTIME st;
  st.wYear = WORD(f.year);
  st.wMonth = WORD(f.month);
  st.wDayOfWeek = WORD(f.dayOfWeek);
  st.wDay = WORD(f.day);
  st.wHour = WORD(f.hour);
  st.wMinute = WORD(f.minute);
  st.wSecond = WORD(f.second);
  st.wMilliseconds = WORD(f.millisecond);
  return st;
}

}  // namespace quil
