// Date fields, normalisation, the calendar of every day 1990-2030 and total
// seconds, checked against an independent calendar. Locale-dependent text is
// in date_locale_test.cpp.
#include <windows.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "civil_calendar.h"
#include "raised_exceptions.h"
#include "runtime/core/block_allocator.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/object_model.h"
#include "runtime/objects/values/date_object.h"

namespace quil {
namespace {

using testing::civilFromDays;
using testing::daysFromCivil;
using testing::weekdayFromDays;

// Field indices as the getters and setters take them; only kYear through kSecond are stored as
// written, kDayOfWeek's write is replaced when the date is normalised, and the last two are
// read-only.
enum Field { kYear, kMonth, kDay, kHour, kMinute, kSecond, kDayOfWeek, kDayOfYear, kWeekOfYear };

constexpr int64_t kDays1904To1970 = 24107;  // daysFromCivil(1904, 1, 1) == -24107

struct Moment {
  int year, month, day, hour, minute, second;
  bool operator==(const Moment& o) const {
    return year == o.year && month == o.month && day == o.day && hour == o.hour &&
           minute == o.minute && second == o.second;
  }
};

std::ostream& operator<<(std::ostream& os, const Moment& m) {
  return os << m.year << "-" << m.month << "-" << m.day << " " << m.hour << ":" << m.minute << ":"
            << m.second;
}

// Each getter normalises pending writes first, so reading a date also clears its dirty flag.
Moment read(Object* d) {
  return {dateFieldGetter(d, kYear), dateFieldGetter(d, kMonth),  dateFieldGetter(d, kDay),
          dateFieldGetter(d, kHour), dateFieldGetter(d, kMinute), dateFieldGetter(d, kSecond)};
}

// A valued date at a moment, through the setters (from 1904-01-01).
Object* dateAt(const Moment& m) {
  // Setting total seconds to 0 puts the date at 1904-01-01 00:00, so the field writes start from a
  // fixed value instead of the clock.
  Object* d = newObjectNamed("Date");
  dateTotalSecondsSetter(d, 0, 0);
  const int values[] = {m.year, m.month, m.day, m.hour, m.minute, m.second};
  // Writes go in field order, and none is carried until the first read.
  for (int f = kYear; f <= kSecond; ++f) dateFieldSetter(d, f, values[f]);
  return d;
}

// Gives the tests the date's valid flag, dirty flag, stored fields and time value.
DateObject* raw(Object* d) { return reinterpret_cast<DateObject*>(d); }

class Dates : public ::testing::Test {
 protected:
  // Raises are recorded from the suite's start, and each test must end with none recorded.
  static void SetUpTestSuite() { testing::startRecordingRaises(); }
  void TearDown() override { EXPECT_TRUE(testing::takeRaised().empty()); }
};

TEST_F(Dates, ANewDateReadsTheCurrentLocalTime) {
  SYSTEMTIME st;
  FILETIME ft;
  GetLocalTime(&st);
  // The fields read have no milliseconds, so the lower bound is taken at a whole second too.
  st.wMilliseconds = 0;
  SystemTimeToFileTime(&st, &ft);
  const int64_t before = int64_t((uint64_t(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
  Object* d = newObjectNamed("Date");
  // A new date holds no value until first used.
  EXPECT_EQ(raw(d)->valid, 0);
  const Moment m = read(d);
  GetLocalTime(&st);
  SystemTimeToFileTime(&st, &ft);
  const int64_t after = int64_t((uint64_t(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
  // SystemTimeToFileTime does not read wDayOfWeek, so 0 is enough there.
  const SYSTEMTIME got = {WORD(m.year),   WORD(m.month),  0, WORD(m.day), WORD(m.hour),
                          WORD(m.minute), WORD(m.second), 0};
  ASSERT_TRUE(SystemTimeToFileTime(&got, &ft));
  const int64_t read = int64_t((uint64_t(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
  EXPECT_GE(read, before);
  EXPECT_LE(read, after);
  // The value is fixed at first use: kept, and the clock not read again.
  EXPECT_EQ(raw(d)->valid, 1);
  // time counts in the same 100-nanosecond ticks as FILETIME; comparing whole seconds shows that
  // the value kept is the one read above.
  EXPECT_EQ(raw(d)->time / 10000000, read / 10000000);
  unlockObject(d);
}

TEST_F(Dates, WritesAreCarriedWhenRead) {
  const struct {
    Moment start;
    int field, value;
    Moment expected;
  } cases[] = {
      {{2001, 5, 15, 10, 0, 0}, kMonth, 13, {2002, 1, 15, 10, 0, 0}},
      {{2001, 5, 15, 10, 0, 0}, kMonth, 25, {2003, 1, 15, 10, 0, 0}},
      {{2001, 5, 15, 10, 0, 0}, kMonth, 0, {2000, 12, 15, 10, 0, 0}},
      {{2001, 5, 15, 10, 0, 0}, kMonth, -1, {2000, 11, 15, 10, 0, 0}},
      {{2001, 5, 15, 10, 0, 0}, kMonth, -12, {1999, 12, 15, 10, 0, 0}},
      {{2001, 3, 15, 0, 0, 0}, kDay, 0, {2001, 2, 28, 0, 0, 0}},
      {{2004, 3, 15, 0, 0, 0}, kDay, 0, {2004, 2, 29, 0, 0, 0}},
      {{2001, 1, 31, 0, 0, 0}, kDay, 32, {2001, 2, 1, 0, 0, 0}},
      {{2001, 12, 1, 0, 0, 0}, kDay, 32, {2002, 1, 1, 0, 0, 0}},
      {{2001, 3, 10, 0, 0, 0}, kDay, -1, {2001, 2, 27, 0, 0, 0}},
      {{2001, 3, 10, 0, 0, 0}, kDay, -400, {2000, 1, 25, 0, 0, 0}},
      {{2001, 1, 31, 0, 0, 0}, kMonth, 2, {2001, 3, 3, 0, 0, 0}},
      {{2003, 1, 1, 0, 0, 0}, kDay, 29 + 31, {2003, 3, 1, 0, 0, 0}},
      // Hours, minutes and seconds out of range are carried like days.
      {{2001, 12, 31, 0, 0, 0}, kHour, 25, {2002, 1, 1, 1, 0, 0}},
      {{2001, 1, 1, 0, 0, 0}, kMinute, -1, {2000, 12, 31, 23, 59, 0}},
      {{2001, 1, 1, 0, 0, 0}, kSecond, 3600 * 9 + 1, {2001, 1, 1, 9, 0, 1}},
      // Years outside the calendar's range stay inside it.
      {{1600, 12, 1, 0, 0, 0}, kDay, 40, {1601, 1, 9, 0, 0, 0}},
      {{2001, 5, 15, 0, 0, 0}, kYear, 1000, {1601, 1, 1, 0, 0, 0}},
      {{2001, 5, 15, 0, 0, 0}, kYear, -5, {1601, 1, 1, 0, 0, 0}},
      {{2001, 5, 15, 0, 0, 0}, kYear, 32767, {30827, 12, 31, 23, 59, 59}},
  };
  // A write only sets the dirty flag; the read carries the written fields and clears it.
  for (const auto& c : cases) {
    Object* d = dateAt(c.start);
    dateFieldSetter(d, c.field, c.value);
    EXPECT_EQ(raw(d)->dirty, 1);
    EXPECT_EQ(read(d), c.expected)
        << "from " << c.start << " field " << c.field << " = " << c.value;
    EXPECT_EQ(raw(d)->dirty, 0);
    unlockObject(d);
  }
}

// Carrying after each write would turn 31 February 2001 into 3 March and keep March 3 after the
// month write; stored fields give 31 March instead.
TEST_F(Dates, FieldsAreStoredUntilReadSoTheirOrderDoesNotMatter) {
  Object* d = dateAt({2001, 2, 10, 0, 0, 0});
  dateFieldSetter(d, kDay, 31);
  dateFieldSetter(d, kMonth, 3);
  EXPECT_EQ(raw(d)->fields[kDateDay], 31);  // stored as written
  EXPECT_EQ(raw(d)->fields[kDateMonth], 3);
  EXPECT_EQ(read(d), (Moment{2001, 3, 31, 0, 0, 0}));
  unlockObject(d);
}

// A day of 100000 is kept as 32767, and day 32767 of January 2001 is 32766 days after 1 January.
TEST_F(Dates, FieldValuesBeyondSixteenBitsSaturate) {
  Object* d = dateAt({2001, 1, 1, 0, 0, 0});
  dateFieldSetter(d, kDay, 100000);  // kept as 32767
  const testing::CivilDate e = civilFromDays(daysFromCivil(2001, 1, 1) + 32766);
  EXPECT_EQ(read(d), (Moment{int(e.year), e.month, e.day, 0, 0, 0}));
  dateFieldSetter(d, kYear, INT32_MIN);
  // The lowest year written is clamped to the calendar's first year when read.
  EXPECT_EQ(dateFieldGetter(d, kYear), 1601);
  unlockObject(d);
}

TEST_F(Dates, ReadOnlyAndUnknownFieldsIgnoreWrites) {
  Object* d = dateAt({2024, 3, 15, 12, 0, 0});  // a Friday
  // The getter counts weekdays from Sunday as 1, so Friday is 6.
  EXPECT_EQ(dateFieldGetter(d, kDayOfWeek), 6);
  // Days 7 and 8 are read-only and 9 and -1 unknown: writing any of them leaves the date clean.
  for (int field : {int(kDayOfYear), int(kWeekOfYear), 9, -1}) {
    dateFieldSetter(d, field, 3);
    EXPECT_EQ(raw(d)->dirty, 0) << field;
  }
  // 2024 is a leap year: 31 + 29 + 15 = 75.
  EXPECT_EQ(dateFieldGetter(d, kDayOfYear), 31 + 29 + 15);
  // Unknown fields read as 0.
  EXPECT_EQ(dateFieldGetter(d, 9), 0);
  EXPECT_EQ(dateFieldGetter(d, -1), 0);
  // DayOfWeek may be written, but the date decides it when normalised.
  dateFieldSetter(d, kDayOfWeek, 2);
  // The written weekday is held one less than given, in the calendar's Sunday-is-0 count.
  EXPECT_EQ(raw(d)->fields[kDateDayOfWeek], 1);
  EXPECT_EQ(dateFieldGetter(d, kDayOfWeek), 6);
  EXPECT_EQ(read(d), (Moment{2024, 3, 15, 12, 0, 0}));
  unlockObject(d);
}

TEST_F(Dates, EveryDayFrom1990To2030AgreesWithAnIndependentCalendar) {
  Object* bySetters = newObjectNamed("Date");
  Object* bySeconds = newObjectNamed("Date");
  // One date is written field by field and the other by total seconds; both must give the same
  // fields for each day.
  for (int64_t z = daysFromCivil(1990, 1, 1); z <= daysFromCivil(2030, 12, 31); ++z) {
    const testing::CivilDate c = civilFromDays(z);
    const int64_t jan1 = daysFromCivil(c.year, 1, 1);
    const int dayOfYear = int(z - jan1) + 1;
    // Weeks start on Sunday and week 1 holds 1 January, e.g. in 2024 (1 January a Monday, weekday
    // 1) 7 January gives (6 + 1) / 7 + 1 = 2.
    const int weekOfYear = int((z - jan1) + weekdayFromDays(jan1)) / 7 + 1;
    const int weekday = weekdayFromDays(z) + 1;
    dateFieldSetter(bySetters, kYear, int32_t(c.year));
    dateFieldSetter(bySetters, kMonth, c.month);
    dateFieldSetter(bySetters, kDay, c.day);
    // Seconds from 1904 to 13:00 on day z, since daysFromCivil counts from 1970; the date fields
    // are still those of day z.
    dateTotalSecondsSetter(bySeconds, 0, double((z + kDays1904To1970) * 86400 + 3600 * 13));
    for (Object* d : {bySetters, bySeconds}) {
      ASSERT_EQ(dateFieldGetter(d, kYear), c.year);
      ASSERT_EQ(dateFieldGetter(d, kMonth), c.month);
      ASSERT_EQ(dateFieldGetter(d, kDay), c.day);
      ASSERT_EQ(dateFieldGetter(d, kDayOfWeek), weekday)
          << c.year << "-" << c.month << "-" << c.day;
      ASSERT_EQ(dateFieldGetter(d, kDayOfYear), dayOfYear)
          << c.year << "-" << c.month << "-" << c.day;
      ASSERT_EQ(dateFieldGetter(d, kWeekOfYear), weekOfYear)
          << c.year << "-" << c.month << "-" << c.day;
    }
    // Only the date set by total seconds has a known hour.
    ASSERT_EQ(dateFieldGetter(bySeconds, kHour), 13);
  }
  unlockObject(bySetters);
  unlockObject(bySeconds);
}

TEST_F(Dates, TotalSecondsCountFrom1904AndRoundTrip) {
  Object* d = dateAt({1904, 1, 1, 0, 0, 0});
  EXPECT_EQ(dateTotalSecondsGetter(d), 0.0);
  unlockObject(d);
  d = dateAt({1970, 1, 1, 0, 0, 0});
  // 24107 days of 86400 seconds are 2082844800, the 1970 value in the cases below.
  EXPECT_EQ(dateTotalSecondsGetter(d), double(kDays1904To1970 * 86400));
  // Negative, fractional and far-off values each read back exactly: fractions down to the
  // millisecond survive the trip through the fields.
  const double cases[] = {0,
                          1,
                          -1,
                          0.001,
                          0.5,
                          86399.999,
                          3e9,
                          -1e9,
                          123456789.123,
                          2082844800,
                          -9435484800.0 /* 1605 */,
                          1e11 /* 5072 */};
  for (double s : cases) {
    dateTotalSecondsSetter(d, 0, s);
    EXPECT_EQ(dateTotalSecondsGetter(d), s) << s;
  }
  // Every millisecond value reads back exactly, across three centuries.
  uint64_t state = 12345;
  for (int i = 0; i < 100000; ++i) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    // Milliseconds from -3e12 to just under 7e12, about -95 to +222 years around 1904.
    const int64_t ms = int64_t(state >> 20) % 10000000000000LL - 3000000000000LL;
    const double s = double(ms) / 1000.0;
    dateTotalSecondsSetter(d, 0, s);
    ASSERT_EQ(dateTotalSecondsGetter(d), s) << ms;
    // C++ remainder keeps the sign, so adding 1000 first turns e.g. -1 into 999, the last
    // millisecond of the second before.
    ASSERT_EQ(raw(d)->fields[kDateMillisecond], ((ms % 1000) + 1000) % 1000) << ms;
  }
  unlockObject(d);
}

TEST_F(Dates, TotalSecondsBeyondTheCalendarKeepADefinedValue) {
  Object* d = newObjectNamed("Date");
  // Values past either end clamp to that end; NaN reads as total seconds 0, 1904-01-01 00:00.
  dateTotalSecondsSetter(d, 0, 1e20);
  EXPECT_EQ(read(d), (Moment{30827, 12, 31, 23, 59, 59}));
  dateTotalSecondsSetter(d, 0, -std::numeric_limits<double>::infinity());
  EXPECT_EQ(read(d), (Moment{1601, 1, 1, 0, 0, 0}));
  dateTotalSecondsSetter(d, 0, std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(read(d), (Moment{1904, 1, 1, 0, 0, 0}));
  EXPECT_EQ(raw(d)->valid, 1);
  unlockObject(d);
}

TEST_F(Dates, TotalSecondsReadAWrittenDateWithoutNormalisingIt) {
  Object* d = dateAt({2001, 5, 15, 0, 0, 0});
  dateFieldSetter(d, kMonth, 13);
  // Total seconds are computed from the written fields as carried, month 13 of 2001 counting as
  // January 2002, without storing the carry.
  const double expected = double((daysFromCivil(2002, 1, 15) + kDays1904To1970) * 86400);
  EXPECT_EQ(dateTotalSecondsGetter(d), expected);
  EXPECT_EQ(raw(d)->dirty, 1);
  EXPECT_EQ(raw(d)->fields[kDateMonth], 13);
  unlockObject(d);
}

TEST_F(Dates, AFirstWriteStartsFromTheCurrentTime) {
  SYSTEMTIME now;
  GetLocalTime(&now);
  Object* d = newObjectNamed("Date");
  // The first write on a new date first fixes its value at the current time, so unwritten fields,
  // such as the month, are the current ones.
  dateFieldSetter(d, kYear, 2000);
  EXPECT_EQ(raw(d)->valid, 1);
  EXPECT_EQ(dateFieldGetter(d, kYear), 2000);
  EXPECT_EQ(dateFieldGetter(d, kMonth), now.wMonth);
  unlockObject(d);
}

// Each of the five calls on a nil date records one NilObjectException; getters then return 0 or
// null.
TEST_F(Dates, NilDatesRaiseNilObjectException) {
  EXPECT_EQ(dateFieldGetter(nullptr, kYear), 0);
  dateFieldSetter(nullptr, kYear, 2000);
  EXPECT_EQ(dateTotalSecondsGetter(nullptr), 0.0);
  dateTotalSecondsSetter(nullptr, 0, 1.0);
  EXPECT_EQ(dateStringGetter(nullptr, 0), nullptr);
  EXPECT_EQ(testing::takeRaised(), std::vector<std::string>(5, "NilObjectException"));
}

TEST_F(Dates, DatesReleaseEverythingTheyTake) {
  // Creating, formatting and releasing a date must return the allocator's bytes in use to their
  // earlier count.
  const uint32_t before = blockAllocatorBytesInUse();
  Object* d = dateAt({2024, 2, 29, 8, 30, 0});
  String* text = dateStringGetter(d, 1);
  EXPECT_NE(text, nullptr);
  unlockString(text);
  unlockObject(d);
  EXPECT_EQ(blockAllocatorBytesInUse(), before);
}

}  // namespace
}  // namespace quil
