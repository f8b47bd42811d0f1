// The run-time's entry-point names, taken from the same X-macro table that
// builds the run-time's lookup table, so the packer cannot drift from it.
#include <cstdint>
#include <cstring>
#include <string>

#include "link_names.h"

namespace quil {

namespace {

#define QUIL_ENTRY(result, name, params) #name,
const char* const kRunTimeNames[] = {
#include "tools/sdk/entry_points.def"
    nullptr  // keeps the array well-formed while the table has no rows
};
#undef QUIL_ENTRY

bool equalIgnoringAsciiCase(const std::string& a, const char* b) {
  if (a.size() != std::strlen(b)) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) {
      return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

bool isKnownRunTimeName(const std::string& name) {
  for (const char* const* known = kRunTimeNames; *known; ++known) {
    if (equalIgnoringAsciiCase(name, *known)) return true;
  }
  return false;
}

}  // namespace quil
