#include "date_calendar.h"

#include <cstdint>

namespace quil {

namespace {

constexpr int64_t kCycleYears = 400;    // the Gregorian calendar repeats every 400 years,
constexpr int64_t kCycleDays = 146097;  // which are a whole number of days (and weeks)

int64_t saturatedAdd(int64_t a, int64_t b) {
  int64_t r;
  if (!__builtin_add_overflow(a, b, &r)) return r;
  return b > 0 ? INT64_MAX : INT64_MIN;
}

int64_t saturatedMul(int64_t a, int64_t b) {
  int64_t r;
  if (!__builtin_mul_overflow(a, b, &r)) return r;
  return (a < 0) != (b < 0) ? INT64_MIN : INT64_MAX;
}

int64_t floorDiv(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The first of a month of any year: a year outside the system's range is
// moved into it by whole 400-year cycles and the cycles are taken off again.
int64_t firstOfMonthTicks(int64_t year, int month) {
  int64_t cycles = 0;
  if (year < kFirstCalendarYear)
    cycles = (kFirstCalendarYear - year + kCycleYears - 1) / kCycleYears;
  else if (year > kLastCalendarYear)
    cycles = -((year - kLastCalendarYear + kCycleYears - 1) / kCycleYears);
  SYSTEMTIME st = {};
  st.wYear = WORD(year + cycles * kCycleYears);
  st.wMonth = WORD(month);
  st.wDay = 1;
  int64_t ticks = 0;
  ticksFromCalendar(st, &ticks);  // a first of a month inside the range: always valid
  return saturatedAdd(ticks, saturatedMul(-cycles, kCycleDays * kTicksPerDay));
}

}  // namespace

bool isLeapYear(int64_t year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int daysInMonth(int64_t year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

bool ticksFromCalendar(const SYSTEMTIME& f, int64_t* ticks) {
  if (f.wYear < kFirstCalendarYear || f.wYear > kLastCalendarYear) return false;
  if (f.wDay < 1 || f.wDay > daysInMonth(f.wYear, f.wMonth)) return false;
  if (f.wHour > 23 || f.wMinute > 59 || f.wSecond > 59 || f.wMilliseconds > 999) return false;
  FILETIME ft;
  if (!SystemTimeToFileTime(&f, &ft)) return false;
  *ticks = int64_t((uint64_t(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
  return true;
}

int64_t lastCalendarTicks() {
  static const int64_t last = [] {
    SYSTEMTIME st = {};
    st.wYear = kLastCalendarYear;
    st.wMonth = 12;
    st.wDay = 31;
    st.wHour = 23;
    st.wMinute = 59;
    st.wSecond = 59;
    st.wMilliseconds = 999;
    int64_t ticks = 0;
    ticksFromCalendar(st, &ticks);
    return ticks + kTicksPerMillisecond - 1;
  }();
  return last;
}

int64_t clampCalendarTicks(int64_t ticks) {
  if (ticks < 0) return 0;
  return ticks > lastCalendarTicks() ? lastCalendarTicks() : ticks;
}

SYSTEMTIME calendarFromTicks(int64_t ticks) {
  const uint64_t t = uint64_t(clampCalendarTicks(ticks));
  FILETIME ft;
  ft.dwLowDateTime = DWORD(t);
  ft.dwHighDateTime = DWORD(t >> 32);
  SYSTEMTIME st = {};
  FileTimeToSystemTime(&ft, &st);
  return st;
}

int64_t ticksFromLooseFields(int32_t year, int32_t month, int32_t day, int32_t hour,
                             int32_t minute, int32_t second, int32_t millisecond) {
  const int64_t monthIndex = int64_t(year) * 12 + (int64_t(month) - 1);
  const int64_t carriedYear = floorDiv(monthIndex, 12);
  int64_t t = firstOfMonthTicks(carriedYear, int(monthIndex - carriedYear * 12) + 1);
  t = saturatedAdd(t, saturatedMul(int64_t(day) - 1, kTicksPerDay));
  t = saturatedAdd(t, saturatedMul(hour, 3600 * kTicksPerSecond));
  t = saturatedAdd(t, saturatedMul(minute, 60 * kTicksPerSecond));
  t = saturatedAdd(t, saturatedMul(second, kTicksPerSecond));
  t = saturatedAdd(t, saturatedMul(millisecond, kTicksPerMillisecond));
  return clampCalendarTicks(t);
}

}  // namespace quil
