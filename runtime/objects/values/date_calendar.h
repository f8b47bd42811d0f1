// Calendar arithmetic for dates: conversions between calendar fields and
// time values (100-nanosecond ticks since 1601-01-01 00:00), in the
// proleptic Gregorian calendar, with the checks and carries dates need.
// Portable code: the fields are the calendar's own, and the Windows side
// converts them to and from the system's SYSTEMTIME where it calls the
// system (date_system_time.h).
//
// Time values are kept inside the range the system's calendar records can
// describe (1601-01-01 00:00:00.000 to 30827-12-31 23:59:59.999); anything
// beyond is clamped to the nearer end rather than left undefined.
#pragma once
#include <cstdint>

namespace quil {

constexpr int64_t kTicksPerMillisecond = 10000;
constexpr int64_t kTicksPerSecond = 1000 * kTicksPerMillisecond;
constexpr int64_t kTicksPerDay = 86400 * kTicksPerSecond;
constexpr int kFirstCalendarYear = 1601;
constexpr int kLastCalendarYear = 30827;

// A date and time of day, field by field, in the order of the system's
// calendar record.
struct CalendarFields {
  int32_t year;
  int32_t month;      // 1 to 12
  int32_t dayOfWeek;  // 0 = Sunday
  int32_t day;        // 1 to 31
  int32_t hour;
  int32_t minute;
  int32_t second;
  int32_t millisecond;
};

bool isLeapYear(int64_t year);
// 28 to 31; 0 for a month outside 1 to 12.
int daysInMonth(int64_t year, int month);

// The time value of a real date and time of day; false when any field is out
// of its range (29 February of a common year included) or the year lies
// outside the supported range. The day-of-week field is ignored.
bool ticksFromCalendar(const CalendarFields& fields, int64_t* ticks);

// The last time value the calendar supports; the first is 0.
int64_t lastCalendarTicks();
int64_t clampCalendarTicks(int64_t ticks);

// The fields (day of week included) of a time value, clamped first.
CalendarFields calendarFromTicks(int64_t ticks);

// Fields that may lie outside their ranges, carried the way dates carry
// them: months above 12 or below 1 move the year, then the day counts
// day - 1 days from the first of that month (day 0 is the last day of the
// previous month), and hours, minutes, seconds and milliseconds are added as
// lengths of time. The result is clamped to the supported range.
// Intermediate values that leave the 64-bit range saturate, so every input
// has a defined result.
int64_t ticksFromLooseFields(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                             int32_t second, int32_t millisecond);

}  // namespace quil
