// The Date class: a local time value (100-nanosecond ticks since 1601-01-01)
// with its calendar fields beside it.
//
// Writing a field only stores it and marks the date dirty; the next read
// carries the fields into a real date ("normalises"): month 13 is January of
// the next year, day 0 the last day of the previous month. Fields are kept
// signed so that values below range reach the carry intact. A date that was
// never given a value takes the current local time when first used.
#pragma once
#include <cstddef>
#include <cstdint>

#include "runtime/core/class_record.h"

namespace quil {

// The order of the calendar's fields (CalendarFields, the order of the
// system's calendar record).
enum DateSlot : int {
  kDateYear,
  kDateMonth,
  kDateDayOfWeek,  // 0 = Sunday
  kDateDay,
  kDateHour,
  kDateMinute,
  kDateSecond,
  kDateMillisecond,
  kDateSlotCount
};

#pragma pack(push, 4)
struct DateObject {
  Object header;
  int64_t time;  // local time, ticks since 1601-01-01 00:00
  int16_t fields[kDateSlotCount];
  uint8_t valid;  // 0 until the date has been given a value
  uint8_t dirty;  // 1 after a field was written, until normalised
};
#pragma pack(pop)
static_assert(sizeof(DateObject) == 52, "Date instances are 52 bytes");
static_assert(offsetof(DateObject, fields) == 32 && offsetof(DateObject, valid) == 48,
              "Date field layout");

// A new Date (count 1) holding the given local time value, clamped into the
// range the calendar supports.
Object* newDateAt(int64_t localTicks);

// The date's time value as a read sees it (the normalised fields of a dirty
// date), leaving the fields and the dirty mark as they were. A date without
// value is given the current time first.
int64_t dateTicks(Object* date);

// Gives the date a value when it has none and normalises it when dirty.
void prepareDate(DateObject* d);

// Sets the time value and recomputes every field; the date becomes valid and
// clean.
void setDateTicks(DateObject* d, int64_t localTicks);

// Field `field` of dateFieldGetter's numbering (year, month, day, hour,
// minute, second, day of week from 1 = Sunday, day of year, week of year),
// read after preparing the date (prepareDate); 0 for an unknown number.
int32_t dateField(DateObject* d, int32_t field);

// Stores a field (the numbering of dateField) and marks the date dirty;
// values beyond 16 bits saturate. The read-only fields (day and week of
// year) and unknown numbers change nothing.
void setDateField(DateObject* d, int32_t field, int32_t value);

// The time as seconds since 1904-01-01 00:00, read as dateTicks reads it,
// and its setter: NaN is taken as 0, and values beyond the calendar clamp
// to its ends.
double dateTotalSeconds(Object* date);
void setDateTotalSeconds(DateObject* d, double seconds);

}  // namespace quil
