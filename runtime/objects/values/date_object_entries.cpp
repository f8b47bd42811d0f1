// Date entry points: the calendar fields and the time as seconds since 1904.
#include "date_object.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/object_model.h"

namespace quil {
namespace {

// Nil raises NilObjectException; callers give up when the raise comes back
// (it does where no compiled code could catch it).
DateObject* asDate(Object* o) {
  if (!o) raiseNewException("NilObjectException");
  return reinterpret_cast<DateObject*>(o);
}

}  // namespace
}  // namespace quil

using namespace quil;

extern "C" {

int32_t __cdecl dateFieldGetter(Object* date, int32_t field) {
  DateObject* d = asDate(date);
  return d ? dateField(d, field) : 0;
}

void __cdecl dateFieldSetter(Object* date, int32_t field, int32_t value) {
  if (DateObject* d = asDate(date)) setDateField(d, field, value);
}

double __cdecl dateTotalSecondsGetter(Object* date) {
  if (!asDate(date)) return 0;
  return dateTotalSeconds(date);
}

// NaN is taken as 0, the origin; values beyond the calendar clamp to its
// ends.
void __cdecl dateTotalSecondsSetter(Object* date, int32_t, double seconds) {
  if (DateObject* d = asDate(date)) setDateTotalSeconds(d, seconds);
}

}  // extern "C"
