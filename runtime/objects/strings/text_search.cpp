/*
 * Finds byte patterns in byte texts in three ways: a memchr-and-memcmp scan, a Boyer-Moore search
 * that findBytesFast picks when both the pattern and the remaining text are long, and TextFinder,
 * which adds case folding and, in double-byte mode, rejects matches that start on a trail byte.
 * TextFinder picks its comparison once, in the constructor: exact bytes, single-byte text read
 * through the upper table, or a folded copy of the whole text. next() then filters the candidates
 * against character boundaries that it walks on the unfolded text.
 */
#include "text_search.h"

#include <cstring>

#include "text_case.h"

namespace quil {

int32_t findBytes(const uint8_t* text, int32_t n, const uint8_t* find, int32_t m, int32_t from) {
  if (from < 0) from = 0;
  if (m <= 0 || from > n - m) return -1;
  const uint8_t* p = text + from;
  const uint8_t* lastStart = text + (n - m);
  while (p <= lastStart) {
    // memchr jumps to the next byte equal to the pattern's first byte, and the rest is compared
    // only there; with m of 1, memcmp compares nothing and reports a match.
    p = static_cast<const uint8_t*>(std::memchr(p, find[0], size_t(lastStart - p) + 1));
    if (!p) return -1;
    if (std::memcmp(p + 1, find + 1, size_t(m - 1)) == 0) return int32_t(p - text);
    ++p;
  }
  return -1;
}

BoyerMoore::BoyerMoore(const uint8_t* find, int32_t m)
    : pattern_(find), m_(m), goodSuffix_(size_t(m > 0 ? m : 1)) {
  for (int32_t& shift : badChar_) shift = m;
  // Bytes absent from the pattern's first m - 1 bytes shift by the full m. The last pattern byte
  // is left out, so a repeated last byte never gives a zero shift.
  for (int32_t i = 0; i < m - 1; ++i) badChar_[find[i]] = m - 1 - i;
  if (m <= 0) return;

  // suffix[i]: length of the longest common suffix of find[0..i] and find.
  std::vector<int32_t> suffix(size_t(m), 0);
  suffix[m - 1] = m;
  int32_t g = m - 1, f = m - 1;
  for (int32_t i = m - 2; i >= 0; --i) {
    if (i > g && suffix[i + m - 1 - f] < i - g) {
      suffix[i] = suffix[i + m - 1 - f];
    } else {
      if (i < g) g = i;
      f = i;
      while (g >= 0 && find[g] == find[g + m - 1 - f]) --g;
      suffix[i] = f - g;
    }
  }
  for (int32_t& shift : goodSuffix_) shift = m;
  int32_t j = 0;
  for (int32_t i = m - 1; i >= 0; --i) {
    if (suffix[i] != i + 1) continue;  // find[0..i] is a suffix of find
    for (; j < m - 1 - i; ++j)
      if (goodSuffix_[j] == m) goodSuffix_[j] = m - 1 - i;
  }
  for (int32_t i = 0; i <= m - 2; ++i) goodSuffix_[m - 1 - suffix[i]] = m - 1 - i;
}

int32_t BoyerMoore::find(const uint8_t* text, int32_t n, int32_t from) const {
  const int32_t m = m_;
  if (from < 0) from = 0;
  if (m <= 0 || from > n - m) return -1;
  const uint8_t* x = pattern_;
  const uint8_t lastByte = x[m - 1];
  const int32_t lastStart = n - m;
  int32_t j = from;
  while (j <= lastStart) {
    // Skip on the window's last byte until it matches the pattern's: the
    // bad-character shift alone is safe there and needs no other test.
    const uint8_t c = text[j + m - 1];
    if (c != lastByte) {
      j += badChar_[c];
      continue;
    }
    int32_t i = m - 2;
    while (i >= 0 && x[i] == text[i + j]) --i;
    if (i < 0) return j;
    // The bad-character shift is measured from the window's last byte. It is reduced by the
    // distance from there to the mismatch and can drop to zero or below; the good-suffix shift is
    // at least 1, which keeps j moving.
    const int32_t bad = badChar_[text[i + j]] - (m - 1 - i);
    j += goodSuffix_[i] > bad ? goodSuffix_[i] : bad;
  }
  return -1;
}

int32_t findBytesFast(const uint8_t* text, int32_t n, const uint8_t* find, int32_t m,
                      int32_t from) {
  if (from < 0) from = 0;
  if (m > kBoyerMooreMinPattern && int64_t(n) - from - m > kBoyerMooreMinSpan)
    return BoyerMoore(find, m).find(text, n, from);
  return findBytes(text, n, find, m, from);
}

TextFinder::TextFinder(const LocaleTables& tables, const uint8_t* text, int32_t n,
                       const uint8_t* find, int32_t m, Letters letters)
    : tables_(tables), text_(text), original_(text), n_(n), find_(find), m_(m) {
  if (letters != kIgnoreCase) return;
  bool caseMatters = false;
  for (int32_t i = 0; i < m && !caseMatters; ++i) caseMatters = !tables.foldsAlone[find[i]];
  if (!caseMatters) return;  // the exact search finds the same places, faster
  foldedFind_.resize(size_t(m));
  convertCase(tables, true, find, m, foldedFind_.data());
  find_ = foldedFind_.data();
  if (!tables.doubleByte) {
    foldOnTheFly_ = true;
    return;
  }
  // Double-byte characters fold as pairs: fold the whole text once.
  foldedText_.resize(size_t(n));
  convertCase(tables, true, text, n, foldedText_.data());
  text_ = foldedText_.data();
}

int32_t TextFinder::candidate(int32_t from) const {
  if (!foldOnTheFly_) return findBytes(text_, n_, find_, m_, from);
  const uint8_t* upper = tables_.upper;
  const uint8_t first = find_[0];
  for (int32_t i = from, last = n_ - m_; i <= last; ++i) {
    if (upper[text_[i]] != first) continue;
    int32_t k = 1;
    while (k < m_ && upper[text_[i + k]] == find_[k]) ++k;
    if (k == m_) return i;
  }
  return -1;
}

int32_t TextFinder::next(int32_t from) {
  if (from < 0) from = 0;
  if (!tables_.doubleByte) return candidate(from);
  // A search that starts before the tracked boundary restarts the walk at 0, because boundaries
  // are only found going forward.
  if (from < boundary_) boundary_ = 0;
  const uint8_t* end = original_ + n_;
  for (;;) {
    const int32_t c = candidate(from);
    if (c < 0) return -1;
    while (boundary_ < c) boundary_ += charSize(tables_, original_ + boundary_, end);
    if (boundary_ == c) return c;
    from = boundary_;  // c was the trail of a double-byte character
  }
}

}  // namespace quil
