#include "date_calendar.h"

#include <algorithm>
#include <cstdint>

namespace quil {

namespace {

constexpr int64_t kCycleYears = 400;     // the Gregorian calendar repeats every 400 years,
constexpr int64_t kCycleDays = 146097;   // which are a whole number of days (and weeks)
constexpr int64_t kCenturyDays = 36524;  // a century whose last year is common
constexpr int64_t kFourYearDays = 1461;  // four years whose last is a leap year

// Counting starts at 1601, the first year of a 400-year cycle: in every
// cycle the leap day of a four-year span falls in its last year, and the one
// century whose last year is a leap year is the cycle's last.
constexpr int kFirstDayOfWeek = 1;  // 1601-01-01 was a Monday

// Days of a common year before the first of each month.
constexpr int kDaysBeforeMonth[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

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

// Days from 1601-01-01 to the first of January of `year` (1601 or later).
int64_t daysBeforeYear(int64_t year) {
  const int64_t y = year - kFirstCalendarYear;
  return y * 365 + y / 4 - y / 100 + y / 400;
}

// Days of `year` before the first of `month` (1 to 12).
int64_t daysBeforeMonth(int64_t year, int month) {
  return kDaysBeforeMonth[month - 1] + (month > 2 && isLeapYear(year) ? 1 : 0);
}

// The first of a month of any year: a year outside the supported range is
// moved into it by whole 400-year cycles and the cycles are taken off again.
int64_t firstOfMonthTicks(int64_t year, int month) {
  int64_t cycles = 0;
  if (year < kFirstCalendarYear)
    cycles = (kFirstCalendarYear - year + kCycleYears - 1) / kCycleYears;
  else if (year > kLastCalendarYear)
    cycles = -((year - kLastCalendarYear + kCycleYears - 1) / kCycleYears);
  CalendarFields f = {};
  f.year = int32_t(year + cycles * kCycleYears);
  f.month = month;
  f.day = 1;
  int64_t ticks = 0;
  ticksFromCalendar(f, &ticks);  // a first of a month inside the range: always valid
  return saturatedAdd(ticks, saturatedMul(-cycles, kCycleDays * kTicksPerDay));
}

}  // namespace

bool isLeapYear(int64_t year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int daysInMonth(int64_t year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

bool ticksFromCalendar(const CalendarFields& f, int64_t* ticks) {
  if (f.year < kFirstCalendarYear || f.year > kLastCalendarYear) return false;
  if (f.day < 1 || f.day > daysInMonth(f.year, f.month)) return false;
  if (f.hour < 0 || f.hour > 23 || f.minute < 0 || f.minute > 59 || f.second < 0 || f.second > 59 ||
      f.millisecond < 0 || f.millisecond > 999)
    return false;
  const int64_t days = daysBeforeYear(f.year) + daysBeforeMonth(f.year, f.month) + (f.day - 1);
  const int64_t milliseconds =
      ((int64_t(f.hour) * 60 + f.minute) * 60 + f.second) * 1000 + f.millisecond;
  *ticks = days * kTicksPerDay + milliseconds * kTicksPerMillisecond;
  return true;
}

int64_t lastCalendarTicks() {
  static const int64_t last = [] {
    CalendarFields f = {};
    f.year = kLastCalendarYear;
    f.month = 12;
    f.day = 31;
    f.hour = 23;
    f.minute = 59;
    f.second = 59;
    f.millisecond = 999;
    int64_t ticks = 0;
    ticksFromCalendar(f, &ticks);
    return ticks + kTicksPerMillisecond - 1;
  }();
  return last;
}

int64_t clampCalendarTicks(int64_t ticks) {
  if (ticks < 0) return 0;
  return ticks > lastCalendarTicks() ? lastCalendarTicks() : ticks;
}

// Ticks below a whole millisecond are dropped, as the system's conversion
// drops them.
CalendarFields calendarFromTicks(int64_t ticks) {
  const int64_t t = clampCalendarTicks(ticks);
  int64_t days = t / kTicksPerDay;
  int64_t milliseconds = t % kTicksPerDay / kTicksPerMillisecond;
  CalendarFields f = {};
  f.dayOfWeek = int32_t((days + kFirstDayOfWeek) % 7);
  // Whole cycles, centuries, four-year spans and years; the longer last
  // century of a cycle and last year of a span take the day the others
  // have not, hence the caps at 3.
  const int64_t cycles = days / kCycleDays;
  days %= kCycleDays;
  const int64_t centuries = std::min<int64_t>(days / kCenturyDays, 3);
  days -= centuries * kCenturyDays;
  const int64_t spans = days / kFourYearDays;
  days %= kFourYearDays;
  const int64_t years = std::min<int64_t>(days / 365, 3);
  days -= years * 365;
  f.year = int32_t(kFirstCalendarYear + cycles * kCycleYears + centuries * 100 + spans * 4 + years);
  f.month = 1;
  while (f.month < 12 && days >= daysBeforeMonth(f.year, f.month + 1)) ++f.month;
  f.day = int32_t(days - daysBeforeMonth(f.year, f.month)) + 1;
  f.millisecond = int32_t(milliseconds % 1000);
  milliseconds /= 1000;
  f.second = int32_t(milliseconds % 60);
  milliseconds /= 60;
  f.minute = int32_t(milliseconds % 60);
  f.hour = int32_t(milliseconds / 60);
  return f;
}

int64_t ticksFromLooseFields(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                             int32_t second, int32_t millisecond) {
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
