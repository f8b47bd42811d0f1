// Date objects: calendar fields, normalisation on read, and the time as
// seconds since 1904.
#include "date_object.h"

#include <cmath>

#include "date_calendar.h"
#include "date_system_time.h"
#include "runtime/core/object_model.h"

namespace quil {

namespace {

// Field numbers of dateFieldGetter and dateFieldSetter.
enum DateField : int32_t {
  kFieldYear,
  kFieldMonth,
  kFieldDay,
  kFieldHour,
  kFieldMinute,
  kFieldSecond,
  kFieldDayOfWeek,  // 1 = Sunday
  kFieldDayOfYear,  // read only
  kFieldWeekOfYear  // read only
};

// The calendar slot each writable field number stores into.
constexpr DateSlot kSlotOfField[] = {kDateYear,   kDateMonth,  kDateDay,      kDateHour,
                                     kDateMinute, kDateSecond, kDateDayOfWeek};

int16_t saturated16(int64_t v) {
  return int16_t(v < INT16_MIN ? INT16_MIN : v > INT16_MAX ? INT16_MAX : v);
}

int64_t currentLocalTicks() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  int64_t ticks = 0;
  ticksFromCalendar(calendarFieldsOf(now), &ticks);
  return ticks;
}

void giveValueIfNone(DateObject* d) {
  if (!d->valid) setDateTicks(d, currentLocalTicks());
}

int64_t normalisedTicks(const DateObject* d) {
  const int16_t* f = d->fields;
  return ticksFromLooseFields(f[kDateYear], f[kDateMonth], f[kDateDay], f[kDateHour],
                              f[kDateMinute], f[kDateSecond], f[kDateMillisecond]);
}

// 1904-01-01 00:00, the origin of TotalSeconds.
int64_t totalSecondsOrigin() {
  static const int64_t origin = ticksFromLooseFields(1904, 1, 1, 0, 0, 0, 0);
  return origin;
}

// The time value of seconds since the origin. A double holds few fractions
// of a second exactly and, far from 1904, not even every tick: the nearest
// tick is taken, and the nearest whole millisecond instead when it reads
// back as the same number (so 0.001 s is one millisecond, not 0.9999999 ms).
int64_t ticksFromTotalSeconds(double seconds) {
  const int64_t origin = totalSecondsOrigin();
  if (std::isnan(seconds)) return origin;
  if (seconds <= -double(origin) / double(kTicksPerSecond)) return 0;
  if (seconds >= double(lastCalendarTicks() - origin) / double(kTicksPerSecond))
    return lastCalendarTicks();
  const double whole = std::trunc(seconds);
  int64_t offset =
      int64_t(whole) * kTicksPerSecond + std::llround((seconds - whole) * double(kTicksPerSecond));
  const int64_t nearestMs =
      std::llround(double(offset) / double(kTicksPerMillisecond)) * kTicksPerMillisecond;
  if (double(nearestMs) / double(kTicksPerSecond) == seconds) offset = nearestMs;
  return clampCalendarTicks(origin + offset);
}

int64_t startOfYear(int64_t ticks) {
  return ticksFromLooseFields(calendarFromTicks(ticks).year, 1, 1, 0, 0, 0, 0);
}

}  // namespace

void setDateTicks(DateObject* d, int64_t localTicks) {
  d->time = clampCalendarTicks(localTicks);
  const CalendarFields f = calendarFromTicks(d->time);
  const int32_t parts[kDateSlotCount] = {f.year, f.month,  f.dayOfWeek, f.day,
                                         f.hour, f.minute, f.second,    f.millisecond};
  for (int i = 0; i < kDateSlotCount; ++i) d->fields[i] = int16_t(parts[i]);
  d->valid = 1;
  d->dirty = 0;
}

void prepareDate(DateObject* d) {
  giveValueIfNone(d);
  if (d->dirty) setDateTicks(d, normalisedTicks(d));
}

int64_t dateTicks(Object* date) {
  DateObject* d = reinterpret_cast<DateObject*>(date);
  giveValueIfNone(d);
  return d->dirty ? normalisedTicks(d) : d->time;
}

Object* newDateAt(int64_t localTicks) {
  Object* o = newObjectNamed("Date");
  setDateTicks(reinterpret_cast<DateObject*>(o), localTicks);
  return o;
}

int32_t dateField(DateObject* d, int32_t field) {
  prepareDate(d);
  switch (field) {
    case kFieldYear:
    case kFieldMonth:
    case kFieldDay:
    case kFieldHour:
    case kFieldMinute:
    case kFieldSecond:
      return d->fields[kSlotOfField[field]];
    case kFieldDayOfWeek:
      return d->fields[kDateDayOfWeek] + 1;
    case kFieldDayOfYear:
      return int32_t((d->time - startOfYear(d->time)) / kTicksPerDay) + 1;
    case kFieldWeekOfYear: {
      const int64_t jan1 = startOfYear(d->time);
      const int64_t days = (d->time - jan1) / kTicksPerDay;
      return int32_t((days + calendarFromTicks(jan1).dayOfWeek) / 7) + 1;
    }
    default:
      return 0;
  }
}

void setDateField(DateObject* d, int32_t field, int32_t value) {
  if (field < kFieldYear || field > kFieldDayOfWeek) return;
  giveValueIfNone(d);
  d->fields[kSlotOfField[field]] =
      saturated16(field == kFieldDayOfWeek ? int64_t(value) - 1 : value);
  d->dirty = 1;
}

// Exact for whole seconds and milliseconds: the tick difference converts to
// a double without loss in that range and one division rounds it once.
double dateTotalSeconds(Object* date) {
  return double(dateTicks(date) - totalSecondsOrigin()) / double(kTicksPerSecond);
}

void setDateTotalSeconds(DateObject* d, double seconds) {
  setDateTicks(d, ticksFromTotalSeconds(seconds));
}

}  // namespace quil
