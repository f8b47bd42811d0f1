// The calendar's own arithmetic against an independent integer calendar:
// the edges of the range and of the fields, carries, every day of a whole
// 400-year cycle and of the last years, and random round trips. Portable:
// built for Windows and for the host, where it runs under the sanitizers.
#include "runtime/objects/values/date_calendar.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>

#include "civil_calendar.h"

namespace quil {

// Where the tests' comparisons and messages find them.
std::ostream& operator<<(std::ostream& os, const CalendarFields& f) {
  // Google Test prints a CalendarFields with this when an EXPECT_EQ on two of them fails, so a
  // mismatch shows the whole date, time and weekday.
  return os << f.year << "-" << f.month << "-" << f.day << " " << f.hour << ":" << f.minute << ":"
            << f.second << "." << f.millisecond << " (weekday " << f.dayOfWeek << ")";
}

// All eight fields are compared, dayOfWeek included, so a comparison with calendarFromTicks also
// checks the weekday it fills in.
bool operator==(const CalendarFields& a, const CalendarFields& b) {
  return a.year == b.year && a.month == b.month && a.dayOfWeek == b.dayOfWeek && a.day == b.day &&
         a.hour == b.hour && a.minute == b.minute && a.second == b.second &&
         a.millisecond == b.millisecond;
}

namespace {

using testing::civilFromDays;
using testing::daysFromCivil;
using testing::weekdayFromDays;

// Day number of 1601-01-01 in the independent calendar; time value 0 is midnight at its start, and
// every expected time value below counts days from it.
const int64_t kFirstDay = daysFromCivil(1601, 1, 1);

// The time value of a civil date and time of day, from the independent
// calendar.
int64_t ticksAt(int64_t year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                int millisecond = 0) {
  // Milliseconds into the day, e.g. 12:30:15.250 gives ((12*60+30)*60+15)*1000+250 = 45,015,250.
  const int64_t ms = ((int64_t(hour) * 60 + minute) * 60 + second) * 1000 + millisecond;
  // Whole days since 1601-01-01 in ticks, plus the time of day in ticks; nothing here checks the
  // range, so callers keep to valid dates.
  return (daysFromCivil(year, month, day) - kFirstDay) * kTicksPerDay + ms * kTicksPerMillisecond;
}

// dayOfWeek is left 0: ticksFromCalendar ignores it, so input fields need none.
CalendarFields fieldsOf(int32_t year, int32_t month, int32_t day, int32_t hour = 0,
                        int32_t minute = 0, int32_t second = 0, int32_t millisecond = 0) {
  return {year, month, 0, day, hour, minute, second, millisecond};
}

// The fields of a civil date and time of day, its weekday included.
CalendarFields civilFields(int64_t year, int month, int day, int hour = 0, int minute = 0,
                           int second = 0, int millisecond = 0) {
  // calendarFromTicks fills in the weekday, so expected fields made for comparison with it carry
  // the weekday of the independent calendar.
  CalendarFields f = fieldsOf(int32_t(year), month, day, hour, minute, second, millisecond);
  f.dayOfWeek = weekdayFromDays(daysFromCivil(year, month, day));
  return f;
}

// The last time value is one tick before 30828-01-01, i.e. the last tick of 30827-12-31.
TEST(Calendar, TheRangeEndsAtTheSystemsLastTimeValue) {
  EXPECT_EQ(lastCalendarTicks(), ticksAt(30828, 1, 1) - 1);
  EXPECT_EQ(lastCalendarTicks(), int64_t(0x7FFF35F4F06C7FFF));  // the largest the system converts
}

// Only real dates inside the range convert: leap days follow the Gregorian century rule, and every
// time-of-day field must sit in its usual range.
TEST(Calendar, RealDatesHaveTimeValuesAndOthersNone) {
  const struct {
    CalendarFields fields;
    bool real;
  } cases[] = {
      {fieldsOf(1601, 1, 1), true},
      {fieldsOf(30827, 12, 31, 23, 59, 59, 999), true},
      {fieldsOf(1600, 12, 31, 23, 59, 59, 999), false},  // before the range
      {fieldsOf(30828, 1, 1), false},                    // after it
      {fieldsOf(2024, 2, 29), true},                     // leap year
      {fieldsOf(2023, 2, 29), false},                    // common year
      {fieldsOf(1900, 2, 29), false},                    // century: common
      {fieldsOf(2100, 2, 29), false},
      {fieldsOf(2000, 2, 29), true},  // 400th year: leap
      {fieldsOf(1604, 2, 29), true},
      {fieldsOf(2001, 4, 31), false},
      {fieldsOf(2001, 12, 31), true},
      {fieldsOf(2001, 0, 1), false},
      {fieldsOf(2001, 13, 1), false},
      {fieldsOf(2001, 1, 0), false},
      {fieldsOf(2001, 1, 32), false},
      {fieldsOf(2001, 1, -1), false},
      {fieldsOf(2001, 1, 1, 24), false},
      {fieldsOf(2001, 1, 1, -1), false},
      {fieldsOf(2001, 1, 1, 0, 60), false},
      {fieldsOf(2001, 1, 1, 0, -1), false},
      {fieldsOf(2001, 1, 1, 0, 0, 60), false},
      {fieldsOf(2001, 1, 1, 0, 0, -1), false},
      {fieldsOf(2001, 1, 1, 0, 0, 0, 1000), false},
      {fieldsOf(2001, 1, 1, 0, 0, 0, -1), false},
      {fieldsOf(2001, 1, 1, 23, 59, 59, 999), true},
  };
  // -12345 marks the output as untouched, so a refusal is also checked to leave the caller's value
  // as it was.
  for (const auto& c : cases) {
    int64_t ticks = -12345;
    const bool real = ticksFromCalendar(c.fields, &ticks);
    EXPECT_EQ(real, c.real) << c.fields;
    const CalendarFields& f = c.fields;
    if (real)
      EXPECT_EQ(ticks, ticksAt(f.year, f.month, f.day, f.hour, f.minute, f.second, f.millisecond))
          << f;
    else
      EXPECT_EQ(ticks, -12345) << "left as it was: " << f;
  }
  // The day of week is not read.
  CalendarFields monday = fieldsOf(1601, 1, 1);
  // Weekday 5 on a Monday (1) is still accepted and gives time value 0, since that field is not
  // read.
  monday.dayOfWeek = 5;
  int64_t ticks = -1;
  EXPECT_TRUE(ticksFromCalendar(monday, &ticks));
  EXPECT_EQ(ticks, 0);
}

// calendarFromTicks never fails: values below 0 give the first millisecond of 1601, and values
// past the last give the last millisecond of 30827.
TEST(Calendar, FieldsOfTimeValuesClampToTheRange) {
  const CalendarFields first = civilFields(1601, 1, 1);
  const CalendarFields last = civilFields(30827, 12, 31, 23, 59, 59, 999);
  // Weekdays count from Sunday as 0.
  EXPECT_EQ(first.dayOfWeek, 1);  // a Monday
  const struct {
    int64_t ticks;
    CalendarFields fields;
  } cases[] = {
      {0, first},
      {-1, first},
      {INT64_MIN, first},
      {kTicksPerMillisecond - 1, first},  // ticks below a millisecond are dropped
      {kTicksPerMillisecond, civilFields(1601, 1, 1, 0, 0, 0, 1)},
      {kTicksPerDay - 1, civilFields(1601, 1, 1, 23, 59, 59, 999)},
      {ticksAt(2000, 2, 29, 12, 30, 15, 250), civilFields(2000, 2, 29, 12, 30, 15, 250)},
      {ticksAt(2000, 12, 31), civilFields(2000, 12, 31)},  // day 366 of a leap year
      {ticksAt(1700, 12, 31), civilFields(1700, 12, 31)},  // last day of a common century year
      {lastCalendarTicks(), last},
      {lastCalendarTicks() + 1, last},
      {INT64_MAX, last},
  };
  // Both ends of the range and values far beyond them, INT64_MIN and INT64_MAX included, are
  // compared as whole field sets.
  for (const auto& c : cases) EXPECT_EQ(calendarFromTicks(c.ticks), c.fields) << c.ticks;
  // clampCalendarTicks keeps values inside [0, lastCalendarTicks()] and moves others to the nearer
  // end.
  EXPECT_EQ(clampCalendarTicks(-1), 0);
  EXPECT_EQ(clampCalendarTicks(12345), 12345);
  EXPECT_EQ(clampCalendarTicks(INT64_MAX), lastCalendarTicks());
}

// Out-of-range fields carry into the next larger field before the result is clamped to the range.
// For example, day -400 of March 2001 is 401 days before 2001-03-01: 365 days back to 2000-03-01,
// then 36 more, through February's 29, to 2000-01-25.
TEST(Calendar, LooseFieldsCarryThenClamp) {
  const struct {
    int32_t year, month, day, hour, minute, second, millisecond;
    int64_t ticks;
  } cases[] = {
      {2001, 13, 1, 0, 0, 0, 0, ticksAt(2002, 1, 1)},
      {2001, 25, 1, 0, 0, 0, 0, ticksAt(2003, 1, 1)},
      {2001, 0, 15, 0, 0, 0, 0, ticksAt(2000, 12, 15)},
      {2001, -12, 15, 0, 0, 0, 0, ticksAt(1999, 12, 15)},
      {2001, 3, 0, 0, 0, 0, 0, ticksAt(2001, 2, 28)},  // day 0: the last of the month before
      {2004, 3, 0, 0, 0, 0, 0, ticksAt(2004, 2, 29)},
      {1900, 3, 0, 0, 0, 0, 0, ticksAt(1900, 2, 28)},
      {2000, 3, 0, 0, 0, 0, 0, ticksAt(2000, 2, 29)},
      {2023, 2, 29, 0, 0, 0, 0, ticksAt(2023, 3, 1)},
      {2001, 1, 32, 0, 0, 0, 0, ticksAt(2001, 2, 1)},
      {2001, 3, -400, 0, 0, 0, 0, ticksAt(2000, 1, 25)},
      {2001, 1, 1, 25, 0, 0, 0, ticksAt(2001, 1, 2, 1)},
      {2001, 1, 1, 0, -1, 0, 0, ticksAt(2000, 12, 31, 23, 59)},
      {2001, 1, 1, 0, 0, 3600 * 9 + 1, 0, ticksAt(2001, 1, 1, 9, 0, 1)},
      {2001, 1, 1, 0, 0, 0, -1, ticksAt(2000, 12, 31, 23, 59, 59, 999)},
      // Carried into the range from either side, or clamped at its ends.
      {1600, 12, 40, 0, 0, 0, 0, ticksAt(1601, 1, 9)},
      {1600, 12, 31, 23, 59, 59, 999, 0},
      {0, 1, 1, 0, 0, 0, 0, 0},
      {30828, 0, 31, 0, 0, 0, 0, ticksAt(30827, 12, 31)},
      {30828, 1, 1, 0, 0, 0, 0, lastCalendarTicks()},
      {30827, 12, 31, 23, 59, 59, 1000, lastCalendarTicks()},
      // Beyond 64 bits the sums saturate.
      {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX,
       lastCalendarTicks()},
      {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, 0},
      {2001, 1, INT32_MAX, 0, 0, 0, 0, lastCalendarTicks()},
      {2001, 1, INT32_MIN, 0, 0, 0, 0, 0},
  };
  // Each row gives the same seven values in the same order as ticksFromLooseFields' parameters.
  for (const auto& c : cases) {
    EXPECT_EQ(
        ticksFromLooseFields(c.year, c.month, c.day, c.hour, c.minute, c.second, c.millisecond),
        c.ticks)
        << c.year << "-" << c.month << "-" << c.day << " " << c.hour << ":" << c.minute << ":"
        << c.second << "." << c.millisecond;
  }
}

// Three ways into the calendar must agree for each day: conversion of the exact date, fields of
// its last millisecond, and loose fields with no carry.
TEST(Calendar, EveryDayOfAWholeCycleAndOfTheLastYearsAgrees) {
  auto checkDay = [](int64_t z) {
    const testing::CivilDate c = civilFromDays(z);
    const int64_t start = (z - kFirstDay) * kTicksPerDay;
    int64_t ticks = -1;
    // ASSERT inside the lambda returns from the lambda only; the loops below test HasFatalFailure
    // to stop after the first failing day.
    ASSERT_TRUE(ticksFromCalendar(fieldsOf(int32_t(c.year), c.month, c.day), &ticks)) << z;
    ASSERT_EQ(ticks, start) << c.year << "-" << c.month << "-" << c.day;
    ASSERT_EQ(calendarFromTicks(start + kTicksPerDay - 1),
              civilFields(c.year, c.month, c.day, 23, 59, 59, 999));
    ASSERT_EQ(ticksFromLooseFields(int32_t(c.year), c.month, c.day, 0, 0, 0, 0), start);
  };
  // 1601 through 2001 is 401 years, so a whole 400-year leap cycle is covered.
  for (int64_t z = kFirstDay; z <= daysFromCivil(2001, 12, 31) && !HasFatalFailure(); ++z)
    checkDay(z);
  // The range's last 28 years, up to its last day.
  for (int64_t z = daysFromCivil(30800, 1, 1);
       z <= daysFromCivil(30827, 12, 31) && !HasFatalFailure(); ++z)
    checkDay(z);
}

// A fixed seed makes every run draw the same 200,000 values.
TEST(Calendar, RandomTimeValuesRoundTrip) {
  std::mt19937_64 random(1601);
  std::uniform_int_distribution<int64_t> anyTicks(0, lastCalendarTicks());
  for (int i = 0; i < 200000; ++i) {
    const int64_t t = anyTicks(random);
    const CalendarFields f = calendarFromTicks(t);
    // t is never negative here, so integer division gives the day the value falls in.
    const int64_t z = kFirstDay + t / kTicksPerDay;
    const testing::CivilDate c = civilFromDays(z);
    ASSERT_EQ(f.year, c.year) << t;
    ASSERT_EQ(f.month, c.month) << t;
    ASSERT_EQ(f.day, c.day) << t;
    ASSERT_EQ(f.dayOfWeek, weekdayFromDays(z)) << t;
    int64_t back = -1;
    ASSERT_TRUE(ticksFromCalendar(f, &back)) << f;
    // Fields hold milliseconds only, so the round trip drops the ticks below a millisecond.
    ASSERT_EQ(back, t - t % kTicksPerMillisecond) << f;
  }
}

}  // namespace
}  // namespace quil
