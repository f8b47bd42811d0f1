// The calendar's own arithmetic gives what the system's conversions
// (SystemTimeToFileTime, FileTimeToSystemTime) give, on the first of every
// month of the range and on random time values: dates kept their values
// when the calendar stopped calling the system.
#include <windows.h>
#include <gtest/gtest.h>

#include <random>

#include "runtime/objects/values/date_calendar.h"
#include "runtime/objects/values/date_system_time.h"

namespace quil {
namespace {

int64_t ticksOfFileTime(const FILETIME& ft) {
  return int64_t((uint64_t(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
}

TEST(CalendarAndSystem, AgreeOnTheFirstOfEveryMonth) {
  for (int32_t year = kFirstCalendarYear; year <= kLastCalendarYear; ++year) {
    for (int32_t month = 1; month <= 12; ++month) {
      const CalendarFields f = {year, month, 0, 1, 12, 30, 15, 500};
      const SYSTEMTIME st = systemTimeOf(f);
      FILETIME ft;
      ASSERT_TRUE(SystemTimeToFileTime(&st, &ft)) << year << "-" << month;
      int64_t ticks = -1;
      ASSERT_TRUE(ticksFromCalendar(f, &ticks)) << year << "-" << month;
      ASSERT_EQ(ticks, ticksOfFileTime(ft)) << year << "-" << month;
    }
  }
}

TEST(CalendarAndSystem, AgreeOnRandomTimeValues) {
  std::mt19937_64 random(30827);
  std::uniform_int_distribution<int64_t> anyTicks(0, lastCalendarTicks());
  for (int i = 0; i < 100000; ++i) {
    const int64_t t = anyTicks(random);
    const FILETIME ft = {DWORD(uint64_t(t)), DWORD(uint64_t(t) >> 32)};
    SYSTEMTIME st;
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &st)) << t;
    const CalendarFields want = calendarFieldsOf(st), got = calendarFromTicks(t);
    ASSERT_EQ(got.year, want.year) << t;
    ASSERT_EQ(got.month, want.month) << t;
    ASSERT_EQ(got.dayOfWeek, want.dayOfWeek) << t;
    ASSERT_EQ(got.day, want.day) << t;
    ASSERT_EQ(got.hour, want.hour) << t;
    ASSERT_EQ(got.minute, want.minute) << t;
    ASSERT_EQ(got.second, want.second) << t;
    ASSERT_EQ(got.millisecond, want.millisecond) << t;
  }
}

}  // namespace
}  // namespace quil
