// The orders the arrays' Sort uses. Numbers ascend; a NaN sorts after
// every number, so that Single and Double arrays holding one still sort
// consistently (equal values, 0 and -0 among them, are ties). Strings follow
// the system's locale comparison (user default locale) with letter case
// significant; an empty string is the null reference.
#pragma once
#include <cstdint>

#include "runtime/core/entry_points.h"
#include "runtime/core/string_record.h"

namespace quil {

struct IntegerOrder {
  bool operator()(int32_t a, int32_t b) const { return a < b; }
};

template <class Float>
struct FloatOrder {
  bool operator()(Float a, Float b) const { return a < b || (b != b && a == a); }
};

// StringStrCompare in mode 1: the system's locale comparison, no flags.
struct LocaleStringOrder {
  bool operator()(StringRecord* a, StringRecord* b) const { return StringStrCompare(a, b, 1) < 0; }
};

}  // namespace quil
