// parseDate: a date typed in the user's locale into a Date variable.
#include <string>

#include "date_object.h"
#include "date_parsing.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/object_model.h"
#include "runtime/core/string_record.h"
#include "runtime/objects/strings/ansi_text.h"

using namespace quil;

extern "C" {

// On success the variable's old Date is released and the variable refers to
// a new Date of that day at the current time of day; otherwise the variable
// is left as it was.
int32_t __cdecl parseDate(String* text, Object** variable) {
  if (!variable || !text) return 0;
  lockString(text);
  const std::wstring wide =
      wideFromAnsi(reinterpret_cast<const char*>(text->buffer + 1), text->length);
  unlockString(text);
  int64_t ticks;
  if (!localDateTicks(wide, &ticks)) return 0;
  Object* date = newDateAt(ticks);
  unlockObject(*variable);
  *variable = date;
  return 1;
}

}  // extern "C"
