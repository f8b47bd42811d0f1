/*
 * Builds a 256-entry byte map at compile time, copies it into the exported kCaseFold array, and
 * compares byte strings through that array without regard to case. The constexpr constructor first
 * maps every byte to itself, then folds 'a' to 'z' onto 'A' to 'Z', then applies the fixed pairs.
 * Because the macros expand kCaseFold element by element from the constexpr kTable, the array is
 * constant-initialised.
 */
#include "case_fold.h"

namespace quil {
namespace {

struct FoldTable {
  uint8_t map[256];
  constexpr FoldTable() : map() {
    for (int i = 0; i < 256; ++i) map[i] = static_cast<uint8_t>(i);
    for (int c = 'a'; c <= 'z'; ++c) map[c] = static_cast<uint8_t>(c - 'a' + 'A');
    // Upper-case partners in the upper half of the Macintosh Roman set, which
    // the language's names were historically written in.
    constexpr uint8_t pairs[][2] = {
        {0x87, 0xE7}, {0x88, 0xCB}, {0x89, 0xE5}, {0x8A, 0x80}, {0x8B, 0xCC}, {0x8C, 0x81},
        {0x8D, 0x82}, {0x8E, 0x83}, {0x8F, 0xE9}, {0x90, 0xE6}, {0x91, 0xE8}, {0x92, 0xEA},
        {0x93, 0xED}, {0x94, 0xEB}, {0x95, 0xEC}, {0x96, 0x84}, {0x97, 0xEE}, {0x98, 0xF1},
        {0x99, 0xEF}, {0x9A, 0x85}, {0x9B, 0xCD}, {0x9C, 0xF2}, {0x9D, 0xF4}, {0x9E, 0xF3},
        {0x9F, 0x86}, {0xBE, 0xAE}, {0xBF, 0xAF}, {0xCF, 0xCE}, {0xD8, 0xD9}, {0xF5, 0x49},
    };
    // Only the first byte of each pair is remapped. None of the partner bytes is itself a first
    // byte, so each partner still maps to itself and folding goes one way only.
    for (const auto& p : pairs) map[p[0]] = p[1];
  }
};

constexpr FoldTable kTable;

}  // namespace

const uint8_t kCaseFold[256] = {
#define Q(i) kTable.map[i]
#define Q8(i) Q(i), Q(i + 1), Q(i + 2), Q(i + 3), Q(i + 4), Q(i + 5), Q(i + 6), Q(i + 7)
#define Q64(i) \
  Q8(i), Q8(i + 8), Q8(i + 16), Q8(i + 24), Q8(i + 32), Q8(i + 40), Q8(i + 48), Q8(i + 56)
    Q64(0), Q64(64), Q64(128), Q64(192)
#undef Q64
#undef Q8
#undef Q
};

int compareFolded(const char* a, size_t aLen, const char* b, size_t bLen) {
  const size_t n = aLen < bLen ? aLen : bLen;
  for (size_t i = 0; i < n; ++i) {
    // The result is the raw difference of the folded bytes, not just its sign. Each char is cast
    // to uint8_t first, so bytes above 0x7F index the upper half of the table instead of going
    // negative.
    const int d = int(kCaseFold[uint8_t(a[i])]) - int(kCaseFold[uint8_t(b[i])]);
    if (d != 0) return d;
  }
  // Strings whose folded prefixes are equal are ordered by length. For example, "ab" against "ABC"
  // compares equal for two bytes and then returns -1.
  return aLen < bLen ? -1 : (aLen > bLen ? 1 : 0);
}

}  // namespace quil
