#include "number_locale.h"

#include <windows.h>

namespace quil {
namespace {

struct LocaleSeparators {
  char decimal[16];
  char thousands[16];
  NumberSeparators views;
};

// One item of the user default locale in the ANSI code page; `fallback`
// when the system fails.
std::string_view readLocaleItem(LCTYPE item, char (&out)[16], const char* fallback) {
  const int n = GetLocaleInfoA(LOCALE_USER_DEFAULT, item, out, int(sizeof out));
  if (n <= 0) {
    lstrcpynA(out, fallback, int(sizeof out));
    return out;
  }
  return std::string_view(out, size_t(n - 1));  // n counts the terminating 0
}

}  // namespace

// Reading the locale goes through the registry (user overrides), far slower
// than the conversions themselves, hence once per process. The guarded
// static is initialised exactly once even when threads race for it.
const NumberSeparators& userNumberSeparators() {
  static LocaleSeparators s;
  static const bool ready = [] {
    s.views.decimal = readLocaleItem(LOCALE_SDECIMAL, s.decimal, ".");
    s.views.thousands = readLocaleItem(LOCALE_STHOUSAND, s.thousands, ",");
    return true;
  }();
  (void)ready;
  return s.views;
}

}  // namespace quil
