/*
 * Builds the ASCII-only tables and derives foldsAlone from the case tables of any builder.
 */
#include "locale_tables.h"

#include <initializer_list>

namespace quil {

LocaleTables asciiLocaleTables() {
  LocaleTables t;
  for (int b = 0; b < 256; ++b) {
    // Only ASCII letters change case; every other byte maps to itself.
    t.upper[b] = uint8_t(b >= 'a' && b <= 'z' ? b - 32 : b);
    t.lower[b] = uint8_t(b >= 'A' && b <= 'Z' ? b + 32 : b);
    if (b >= 'A' && b <= 'Z') t.type[b] = kCharUpper;
  }
  for (int b : {'\t', '\n', '\v', '\f', '\r', ' '}) t.type[b] = kCharSpace;
  t.type[' '] |= kCharBlank;
  t.type['\t'] |= kCharBlank;
  finishLocaleTables(t);
  return t;
}

void finishLocaleTables(LocaleTables& t) {
  int members[256] = {};
  // Counts the bytes sharing each upper-case form: 'a' and 'A' both give 2, so neither folds
  // alone, while '1' gives 1. Lead bytes never fold alone.
  for (int b = 0; b < 256; ++b) ++members[t.upper[b]];
  for (int b = 0; b < 256; ++b) t.foldsAlone[b] = members[t.upper[b]] == 1 && !t.lead[b];
}

}  // namespace quil
