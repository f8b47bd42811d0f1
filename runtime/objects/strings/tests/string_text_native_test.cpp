// The portable text algorithms behind the string functions (search,
// Boyer-Moore, fields, replacing, case, trimming, character positions),
// built natively under the sanitizers and checked against plain reference
// implementations on random texts, in a single-byte table and in a
// double-byte table shaped like code page 932.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "runtime/objects/strings/locale_tables.h"
#include "runtime/objects/strings/text_case.h"
#include "runtime/objects/strings/text_fields.h"
#include "runtime/objects/strings/text_search.h"

namespace quil {
namespace {

using Bytes = std::vector<uint8_t>;

// Never null, as the run-time's texts never are (the empty string's bytes
// are a static "").
const uint8_t* data(const Bytes& b) {
  // The static zero byte gives empty texts a non-null pointer, as the runtime's own texts always
  // have one.
  static const uint8_t kEmpty = 0;
  return b.empty() ? &kEmpty : b.data();
}
int32_t size(const Bytes& b) { return int32_t(b.size()); }

// Lead bytes as in code page 932. Every pair is a character of type 0 except
// 81 40 (a wide space) and the letters 82 60..79 (upper case) and 82 81..9A
// (their lower-case partners).
struct DoubleByteTables {
  // Starts from the single-byte tables and makes the bytes 81-9F and E0-FC lead bytes. Each lead
  // byte gets a row covering every possible trail byte.
  LocaleTables tables = asciiLocaleTables();
  LeadByteRow rows[256];
  DoubleByteTables() {
    tables.doubleByte = true;
    for (int b = 0; b < 256; ++b) {
      if (!((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC))) continue;
      tables.lead[b] = true;
      LeadByteRow& row = rows[b];
      for (int t = 0; t < 256; ++t) {
        row.type[t] = 0;
        // Until overridden below, every pair has type 0 and converts to itself in both directions.
        row.upper[t][0] = row.lower[t][0] = uint8_t(b);
        row.upper[t][1] = row.lower[t][1] = uint8_t(t);
      }
      tables.rows[b] = &row;
    }
    rows[0x81].type[0x40] = kCharSpace | kCharBlank;
    // 82 60+k is upper case and lowers to 82 81+k, and 82 81+k uppers back to 82 60+k. The
    // lower-case pairs keep type 0.
    for (int k = 0; k < 26; ++k) {
      rows[0x82].type[0x60 + k] = kCharUpper;
      rows[0x82].lower[0x60 + k][1] = uint8_t(0x81 + k);
      rows[0x82].upper[0x81 + k][1] = uint8_t(0x60 + k);
    }
    finishLocaleTables(tables);
  }
};

// Character boundaries, walked the obvious way.
std::vector<int32_t> boundaries(const LocaleTables& t, const Bytes& text) {
  std::vector<int32_t> starts;
  for (size_t i = 0; i < text.size();) {
    starts.push_back(int32_t(i));
    // A lead byte in the last position has no trail byte, so it counts as a one-byte character.
    i += (t.doubleByte && t.lead[text[i]] && i + 1 < text.size()) ? 2 : 1;
  }
  return starts;
}

// Each character's upper-case form is written at the same offset, so the output has the input's
// size and boundaries.
Bytes folded(const LocaleTables& t, const Bytes& text) {
  Bytes out(text.size());
  for (int32_t b : boundaries(t, text)) {
    const int32_t n = (t.doubleByte && t.lead[text[b]] && size_t(b) + 1 < text.size()) ? 2 : 1;
    convertChar(t, true, &text[b], n, &out[b]);
  }
  return out;
}

// The first match at or after `from` that starts a character.
int32_t referenceFind(const LocaleTables& t, const Bytes& text, const Bytes& find, int32_t from,
                      bool ignoreCase) {
  // Both sides are folded to upper case when case is ignored, and matches are tried only at
  // character starts. Otherwise a single-byte '\\' would match the trail byte of 95 5C.
  const Bytes a = ignoreCase ? folded(t, text) : text, b = ignoreCase ? folded(t, find) : find;
  for (int32_t s : boundaries(t, text)) {
    if (s < from || s + size(b) > size(a)) continue;
    if (std::equal(b.begin(), b.end(), a.begin() + s)) return s;
  }
  return -1;
}

// Random texts over a few characters that make trouble: "\" and "A" also
// occur as trail bytes, letters with case in both widths, the wide space.
Bytes randomText(std::mt19937& random, const LocaleTables& t, size_t chars) {
  // '\\' and 'A' also appear as trail bytes (in 95 5C and 83 41), where a correct finder must
  // never report them as matches.
  static const std::vector<Bytes> singleByte = {{'a'}, {'A'}, {'\\'}, {'b'}, {' '}};
  static const std::vector<Bytes> doubleByte = {{0x95, '\\'}, {0x83, 'A'},  {0x83, 'a'},
                                                {0x82, 0x60}, {0x82, 0x81}, {0x81, 0x40},
                                                {0x81, 0x81}};
  Bytes text;
  for (size_t i = 0; i < chars; ++i) {
    const bool pair = t.doubleByte && random() % 2;
    const Bytes& c =
        pair ? doubleByte[random() % doubleByte.size()] : singleByte[random() % singleByte.size()];
    text.insert(text.end(), c.begin(), c.end());
  }
  // About one text in eight ends with a lone 95, which boundaries treats as a one-byte character.
  if (t.doubleByte && random() % 8 == 0) text.push_back(0x95);  // a lone lead byte at the end
  return text;
}

TEST(TextSearchNative, BoyerMooreAndThePlainScanAgreeWithTheLibrary) {
  std::mt19937 random(7);
  for (int round = 0; round < 2000; ++round) {
    // With one letter every position matches. Starts run from -2 to two past the end: a negative
    // start must act like 0, and a start past the end must give -1, as std::string::find does.
    const int alphabet = 1 + int(random() % 4);
    std::string hay(random() % 600, 'a'), find(1 + random() % 40, 'a');
    for (char& c : hay) c = char('a' + random() % alphabet);
    for (char& c : find) c = char('a' + random() % alphabet);
    const auto* h = reinterpret_cast<const uint8_t*>(hay.data());
    const auto* f = reinterpret_cast<const uint8_t*>(find.data());
    const BoyerMoore bm(f, int32_t(find.size()));
    for (int32_t from = -2; from <= int32_t(hay.size()) + 2; ++from) {
      const size_t lib = hay.find(find, size_t(from < 0 ? 0 : from));
      const int32_t expected = lib == std::string::npos ? -1 : int32_t(lib);
      ASSERT_EQ(findBytes(h, int32_t(hay.size()), f, int32_t(find.size()), from), expected);
      ASSERT_EQ(bm.find(h, int32_t(hay.size()), from), expected) << hay << " / " << find;
      ASSERT_EQ(findBytesFast(h, int32_t(hay.size()), f, int32_t(find.size()), from), expected);
    }
  }
}

class TextNative : public ::testing::TestWithParam<bool> {  // double-byte?
 protected:
  // The test parameter true selects the double-byte tables, and false the single-byte ones.
  const LocaleTables& tables() const { return GetParam() ? dbcs_.tables : ascii_; }
  LocaleTables ascii_ = asciiLocaleTables();
  DoubleByteTables dbcs_;
};

TEST_P(TextNative, FinderMatchesTheReferenceAndNeverStartsOnATrailByte) {
  std::mt19937 random(11);
  for (int round = 0; round < 3000; ++round) {
    const Bytes text = randomText(random, tables(), random() % 40);
    const Bytes find = randomText(random, tables(), 1 + random() % 3);
    for (bool ignoreCase : {false, true}) {
      TextFinder finder(tables(), data(text), size(text), find.data(), size(find),
                        ignoreCase ? TextFinder::kIgnoreCase : TextFinder::kExactLetters);
      // Every start from 0 through the text's end is checked in both case modes against the
      // reference.
      for (int32_t from = 0; from <= size(text); ++from) {
        ASSERT_EQ(finder.next(from), referenceFind(tables(), text, find, from, ignoreCase))
            << "round " << round << " from " << from << " ignoring case " << ignoreCase;
      }
    }
  }
}

TEST_P(TextNative, FieldsAndReplacingWalkOccurrencesWithoutOverlap) {
  std::mt19937 random(13);
  for (int round = 0; round < 2000; ++round) {
    const Bytes text = randomText(random, tables(), random() % 30);
    const Bytes sep = randomText(random, tables(), 1 + random() % 2);
    // Reference: occurrences left to right, each search after the last one.
    std::vector<int32_t> starts;
    // Each search resumes at at + size(sep), so the reference occurrences never overlap.
    for (int32_t at = referenceFind(tables(), text, sep, 0, true); at >= 0;
         at = referenceFind(tables(), text, sep, at + size(sep), true))
      starts.push_back(at);

    TextFinder all(tables(), data(text), size(text), sep.data(), size(sep),
                   TextFinder::kIgnoreCase);
    ASSERT_EQ(findAllOccurrences(all, size(text), size(sep)), starts);
    TextFinder counting(tables(), data(text), size(text), sep.data(), size(sep),
                        TextFinder::kIgnoreCase);
    // The field count is always one more than the number of separators, including 1 for an empty
    // text.
    ASSERT_EQ(countFields(counting, size(sep)), int32_t(starts.size()) + 1);
    // k runs from 0 to two past the last field, so index 0 and indices past the end must report
    // not found. Field k of two or more starts just after separator k-1 and ends at separator k,
    // or at the text's end. For "a,b" with ",", starts is {1} and field 2 is bytes 2 to 3.
    for (int32_t k = 0; k <= int32_t(starts.size()) + 2; ++k) {
      TextFinder fields(tables(), data(text), size(text), sep.data(), size(sep),
                        TextFinder::kIgnoreCase);
      int32_t start = -1, length = -1;
      const bool found = findField(fields, size(text), size(sep), k, &start, &length);
      ASSERT_EQ(found, k >= 1 && k <= int32_t(starts.size()) + 1) << k;
      if (!found) continue;
      ASSERT_EQ(start, k == 1 ? 0 : starts[size_t(k - 2)] + size(sep));
      ASSERT_EQ(start + length, k <= int32_t(starts.size()) ? starts[size_t(k - 1)] : size(text));
    }
    const Bytes with = {'<', '>', '<'};
    // The buffer holds one byte more than replacedLength, and that byte is dropped before
    // comparing.
    Bytes replaced(size_t(replacedLength(size(text), size(sep), 3, starts.size())) + 1);
    spliceReplacements(data(text), size(text), starts, size(sep), with.data(), 3, replaced.data());
    replaced.pop_back();
    Bytes expected;
    int32_t from = 0;
    // The expected text copies the bytes between occurrences and puts "<><" in place of each
    // separator.
    for (int32_t at : starts) {
      expected.insert(expected.end(), text.begin() + from, text.begin() + at);
      expected.insert(expected.end(), with.begin(), with.end());
      from = at + size(sep);
    }
    expected.insert(expected.end(), text.begin() + from, text.end());
    ASSERT_EQ(replaced, expected);
  }
}

TEST_P(TextNative, CaseTrimAndPositionsFollowCharacters) {
  std::mt19937 random(17);
  for (int round = 0; round < 2000; ++round) {
    const Bytes text = randomText(random, tables(), random() % 20);
    const std::vector<int32_t> chars = boundaries(tables(), text);
    // The byte size of character k; the last character ends at the text's end.
    auto sizeAt = [&](size_t k) {
      return (k + 1 < chars.size() ? chars[k + 1] : size(text)) - chars[k];
    };
    ASSERT_EQ(charCount(tables(), data(text), size(text)), int32_t(chars.size()));
    for (int64_t k = -1; k <= int64_t(chars.size()) + 1; ++k) {
      // charOffset must give 0 for an index of 0 or below, the text's size for an index at or past
      // the character count, and otherwise the start of that character.
      const int32_t expected = k <= 0 ? 0 : (k >= int64_t(chars.size()) ? size(text) : chars[k]);
      ASSERT_EQ(charOffset(tables(), data(text), size(text), k), expected);
    }
    for (size_t k = 0; k < chars.size(); ++k)
      ASSERT_EQ(charIndexAt(tables(), data(text), size(text), chars[k]), int32_t(k));

    // Case conversion changes characters, never their sizes or boundaries.
    Bytes upper(text.size()), title(text.size());
    convertCase(tables(), true, data(text), size(text), upper.data());
    ASSERT_EQ(upper, folded(tables(), text));
    titleCase(tables(), data(text), size(text), title.data());
    // Reference title case: a white character starts a new word. A word's first character is
    // upper-cased unless it already has the upper type, and later upper-case characters are
    // lowered. The wide lower letters have type 0, so 82 81 at a word's start becomes 82 60.
    bool wordStart = true;
    for (size_t k = 0; k < chars.size(); ++k) {
      const uint8_t* c = &text[size_t(chars[k])];
      const int32_t n = sizeAt(k);
      const uint8_t type = charType(tables(), c, n);
      uint8_t want[2] = {c[0], n == 2 ? c[1] : uint8_t(0)};
      if (type & (kCharSpace | kCharBlank)) {
        wordStart = true;
      } else {
        if (wordStart && !(type & kCharUpper)) convertChar(tables(), true, c, n, want);
        if (!wordStart && (type & kCharUpper)) convertChar(tables(), false, c, n, want);
        wordStart = false;
      }
      ASSERT_EQ(Bytes(want, want + n),
                Bytes(title.begin() + chars[k], title.begin() + chars[k] + n));
    }

    // Trimming removes whole white characters at the ends.
    const uint8_t white = tables().doubleByte ? kCharSpace : kCharSpace | kCharBlank;
    size_t first = 0, last = chars.size();
    while (first < last && (charType(tables(), &text[size_t(chars[first])], sizeAt(first)) & white))
      ++first;
    while (last > first &&
           (charType(tables(), &text[size_t(chars[last - 1])], sizeAt(last - 1)) & white))
      --last;
    // b and e are the byte bounds of the run from the first to the last non-white character.
    const int32_t b = first < chars.size() ? chars[first] : size(text);
    const int32_t e = last > 0 ? chars[last - 1] + sizeAt(last - 1) : 0;
    int32_t start = -1, length = -1;
    trimWhiteSpace(tables(), data(text), size(text), true, true, &start, &length);
    // A text of only white characters must give length 0, so start is checked only when something
    // remains.
    ASSERT_EQ(length, first < last ? e - b : 0);
    if (length > 0) {
      ASSERT_EQ(start, b);
    }
    // Trimming the right side only keeps start 0 and cuts the length to the end of the last
    // non-white character.
    trimWhiteSpace(tables(), data(text), size(text), false, true, &start, &length);
    ASSERT_EQ(start, 0);
    ASSERT_EQ(length, first < last ? e : 0);
  }
}

INSTANTIATE_TEST_SUITE_P(SingleAndDoubleByte, TextNative, ::testing::Bool());

}  // namespace
}  // namespace quil
