// Letter case and white-space trimming under the system's locale (see
// locale_tables.h): LCase, UCase, TitleCase, Trim, LTrim, RTrim.
#include "locale_tables.h"
#include "runtime/core/entry_points.h"
#include "string_ops.h"
#include "text_case.h"

using namespace quil;

namespace {

enum class Conversion { kUpper, kLower, kTitle };

// Case conversion for the entry points below. The result has as many bytes as the input, and the
// system's tables are read once per call.
StringRecord* converted(StringRecord* s, Conversion how) {
  const int32_t n = stringLength(s);
  StringRecord* t = newBlankString(n);
  // When no record is made, the result is the null reference, which is the empty string.
  if (!t) return nullptr;
  const LocaleTables& tables = localeTables();
  if (how == Conversion::kTitle)
    titleCase(tables, stringBytes(s), n, freshBytes(t));
  else
    convertCase(tables, how == Conversion::kUpper, stringBytes(s), n, freshBytes(t));
  return t;
}

// start and length come back in bytes and select the part of s to keep. Trim strips both sides,
// LTrim only the left and RTrim only the right.
StringRecord* trimmed(StringRecord* s, bool left, bool right) {
  int32_t start = 0, length = 0;
  trimWhiteSpace(localeTables(), stringBytes(s), stringLength(s), left, right, &start, &length);
  // The cut from trimWhiteSpace becomes the result string.
  return substring(s, start, length);
}

}  // namespace

extern "C" {

// LCase, UCase and TitleCase each choose a Conversion and return a new string.
String* __cdecl StringLCase(String* s) { return converted(s, Conversion::kLower); }
String* __cdecl StringUCase(String* s) { return converted(s, Conversion::kUpper); }
String* __cdecl StringTitleCase(String* s) { return converted(s, Conversion::kTitle); }

String* __cdecl runTrim(String* s) { return trimmed(s, true, true); }
String* __cdecl runLTrim(String* s) { return trimmed(s, true, false); }
String* __cdecl runRTrim(String* s) { return trimmed(s, false, true); }

}  // extern "C"
