// dateStringGetter: a date as text in the user's locale.
#include <string>

#include "date_object.h"
#include "date_strings.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/object_model.h"
#include "runtime/core/string_record.h"
#include "runtime/objects/strings/ansi_text.h"

using namespace quil;

extern "C" {

// Formats a normalised copy: the date's own fields and dirty mark stay as
// they were. Unknown forms give the empty string.
String* __cdecl dateStringGetter(Object* date, int32_t form) {
  if (!date) {
    raiseNewException("NilObjectException");
    return nullptr;
  }
  const std::string text = ansiFromWide(dateText(dateTicks(date), form));
  return newString(text.data(), int32_t(text.size()));
}

}  // extern "C"
