// The entry points that turn numbers into text and back: StringStr, runCStr,
// StringVal, runCDbl and StringFormat. The rules live in number_text.cpp and
// number_format.cpp; this layer adds the string records and the user's
// locale. Arguments are borrowed, results owned by the caller.
#include <string>

#include "number_format.h"
#include "number_locale.h"
#include "number_text.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/string_record.h"

using quil::newString;
using quil::StringRecord;

namespace {

StringRecord* toString(const std::string& text) {
  return newString(text.data(), int32_t(text.size()));
}

}  // namespace

extern "C" {

String* __cdecl StringStr(double value) {
  char text[quil::kNumberTextCapacity];
  return newString(text, int32_t(quil::numberToText(value, text)));
}

String* __cdecl runCStr(double value) {
  return toString(quil::numberToLocaleText(value, quil::userNumberSeparators().decimal));
}

double __cdecl StringVal(String* text) {
  return quil::textToNumber(quil::cText(text), size_t(quil::stringLength(text)));
}

double __cdecl runCDbl(String* text) {
  return quil::localeTextToNumber(quil::cText(text), size_t(quil::stringLength(text)),
                                  quil::userNumberSeparators());
}

String* __cdecl StringFormat(double value, String* format) {
  return toString(quil::formatNumber(value, quil::cText(format), size_t(quil::stringLength(format)),
                                     quil::userNumberSeparators()));
}

}  // extern "C"
