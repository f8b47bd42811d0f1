// The failed-assertion sites of assertion_sites.def as code names them: a
// check reports by its site, and the registry alone says which number,
// source and line the user reads, so moving code never changes a report.
#pragma once
#include <cstddef>
#include <cstdint>

namespace quil {

enum class AssertionSite : uint16_t {
#define QUIL_ASSERTION_SITE(name, number, source, line, meaning) name,
#include "assertion_sites.def"
#undef QUIL_ASSERTION_SITE
};

// What the report of a site shows.
struct AssertionSiteFigures {
  int16_t number;
  const char* source;  // null: none
  int32_t line;
};

// In the order of the enumeration, which indexes it.
inline constexpr AssertionSiteFigures kAssertionSites[] = {
#define QUIL_ASSERTION_SITE(name, number, source, line, meaning) {number, source, line},
#include "assertion_sites.def"
#undef QUIL_ASSERTION_SITE
};

constexpr const AssertionSiteFigures& figuresOf(AssertionSite site) {
  return kAssertionSites[size_t(site)];
}

}  // namespace quil
