// Searching byte texts: the exact scan, Boyer-Moore for long patterns in
// long texts, and the locale-aware search behind InStr, Replace and the
// field functions (letter case ignored through the locale's upper-case
// table; in double-byte mode a match starts only where a character starts).
//
// Positions are 0-based byte offsets; -1 means "not found".
#pragma once
#include <cstdint>
#include <vector>

#include "locale_tables.h"

namespace quil {

// The first occurrence of find (m >= 1 bytes) in text[0, n) at or after
// `from`.
int32_t findBytes(const uint8_t* text, int32_t n, const uint8_t* find, int32_t m, int32_t from);

// Boyer-Moore with the bad-character and good-suffix rules. Finds exactly
// what findBytes finds. The pattern is borrowed and must outlive the object.
class BoyerMoore {
 public:
  BoyerMoore(const uint8_t* find, int32_t m);
  int32_t find(const uint8_t* text, int32_t n, int32_t from) const;

 private:
  const uint8_t* pattern_;
  int32_t m_;
  int32_t badChar_[256];             // pattern length - 1 - last index of the byte
  std::vector<int32_t> goodSuffix_;  // shift after a mismatch at each index
};

// Patterns longer than this many bytes are worth Boyer-Moore's tables ...
constexpr int32_t kBoyerMooreMinPattern = 4;
// ... when more than this many positions would be left to try.
constexpr int32_t kBoyerMooreMinSpan = 80;

// The exact search of InStrB: Boyer-Moore for long patterns in long texts,
// the plain scan otherwise.
int32_t findBytesFast(const uint8_t* text, int32_t n, const uint8_t* find, int32_t m, int32_t from);

// The search the text functions share. Successive calls of next() with
// growing positions cost time linear in the text (character boundaries are
// tracked, not recounted).
class TextFinder {
 public:
  enum Letters { kExactLetters, kIgnoreCase };

  // text, find (m >= 1) are borrowed for the finder's life.
  TextFinder(const LocaleTables& tables, const uint8_t* text, int32_t n, const uint8_t* find,
             int32_t m, Letters letters);

  // The first occurrence at or after byte `from` that starts a character.
  int32_t next(int32_t from);

 private:
  int32_t candidate(int32_t from) const;
  bool onBoundary(int32_t pos);

  const LocaleTables& tables_;
  const uint8_t* text_;  // the text searched (the folded copy when one is needed)
  const uint8_t* original_;
  int32_t n_;
  const uint8_t* find_;
  int32_t m_;
  bool foldOnTheFly_ = false;  // single-byte text compared through the upper table
  std::vector<uint8_t> foldedText_, foldedFind_;
  int32_t boundary_ = 0;  // a character boundary at or before the last answer
};

}  // namespace quil
