// String benchmark. Each case times the run-time's string functions beside
// std::string doing the same work, in turns within one run, and prints the
// median of several repetitions and their ratio:
//
//   concatenation   a + b, released again, on 10- and 100-byte strings
//                   (RuntimeAddString + RuntimeUnlockString);
//   mid/left churn  Mid(s, 3, n/2) and Left(s, n/2), released again
//                   (StringMid3, StringLeft against std::string::substr);
//   search          StringInStrB of a 16-byte and a 3-byte pattern that
//                   occur only at the end of a 10 MB text, against
//                   std::string::find;
//   replace all     StringReplaceAll of "," by "<sep>" in texts with a comma
//                   every 8 bytes, at two sizes to show the time per byte
//                   stays flat, against a std::string builder (find +
//                   append).
//
//   string_bench [--reps R]
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "runtime/core/block_allocator.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/string_record.h"

namespace quil::bench {
namespace {

// Words of a pseudo-random English-like text, so that byte frequencies are
// those a search meets in practice.
std::string makeText(size_t bytes, uint32_t seed) {
  static const char* const words[] = {"the",      "quick", "brown", "fox",   "jumps",   "over",
                                      "lazy",     "dog",   "and",   "runs",  "into",    "a",
                                      "forest",   "where", "many",  "other", "animals", "live",
                                      "together", "in",    "peace"};
  std::string text;
  // The loop stops once the text reaches `bytes`, and one pass adds at most 10 bytes ("together"
  // plus ". "), so this reserve is never outgrown.
  text.reserve(bytes + 16);
  uint32_t x = seed;
  while (text.size() < bytes) {
    // A linear congruential step modulo 2^32 through unsigned wrap-around, so a given seed always
    // yields the same text; the word comes from bits 16 and up, and about one pass in 11 ends a
    // sentence.
    x = x * 1664525u + 1013904223u;
    text += words[(x >> 16) % (sizeof words / sizeof *words)];
    text += ((x >> 8) % 11 == 0) ? ". " : " ";
  }
  // The last word may be cut, so the length is exactly `bytes`; makeText(10, 1) can end mid-word.
  text.resize(bytes);
  return text;
}

// The run-time takes the length as a signed 32-bit count; the largest text here, 10 MB, fits.
StringRecord* toRecord(const std::string& s) { return newString(s.data(), int32_t(s.size())); }

// One row of the results table: the run-time function and its std::string peer do the same work,
// and the ratio of their medians is checked against `goal`.
struct Case {
  const char* name;
  double goal;  // at most this many times std::string's time
  // Both take the operation count n and return mean nanoseconds per operation, or per byte for the
  // search and replace cases.
  double (*quil)(uint32_t n);
  double (*peer)(uint32_t n);
  uint32_t ops;
  const char* unit;  // "ns" per operation or "ns/byte"
};

// --- concatenation and substrings -------------------------------------

StringRecord *gA10, *gB10, *gA100, *gB100;
// std::string copies of the records' bytes, so both contenders work on identical input.
std::string gSA10, gSB10, gSA100, gSB100;

template <int kSize>
double quilConcat(uint32_t n) {
  StringRecord* a = kSize == 10 ? gA10 : gA100;
  StringRecord* b = kSize == 10 ? gB10 : gB100;
  const double t = seconds();
  for (uint32_t i = 0; i < n; ++i) {
    // Each result is unlocked in the same pass, so the time covers building and releasing the
    // string, as the std::string side destroys r each iteration.
    String* r = RuntimeAddString(a, b);
    keep(r);
    RuntimeUnlockString(r);
  }
  // Seconds to nanoseconds per pass: 0.05 s over 1,000,000 passes gives 50 ns.
  return (seconds() - t) * 1e9 / n;
}

template <int kSize>
double stdConcat(uint32_t n) {
  const std::string& a = kSize == 10 ? gSA10 : gSA100;
  const std::string& b = kSize == 10 ? gSB10 : gSB100;
  const double t = seconds();
  for (uint32_t i = 0; i < n; ++i) {
    std::string r = a + b;
    keep(&r[0]);
  }
  return (seconds() - t) * 1e9 / n;
}

template <int kSize>
double quilMidLeft(uint32_t n) {
  StringRecord* s = kSize == 10 ? gA10 : gA100;
  const double t = seconds();
  for (uint32_t i = 0; i < n; ++i) {
    // Paired with substr(2, kSize / 2) in stdMidLeft; for kSize 10 both take 5 bytes, and Left
    // takes the first 5.
    String* m = StringMid3(s, 3, kSize / 2);
    String* l = StringLeft(s, kSize / 2);
    keep(m);
    keep(l);
    RuntimeUnlockString(m);
    RuntimeUnlockString(l);
  }
  return (seconds() - t) * 1e9 / n;
}

template <int kSize>
double stdMidLeft(uint32_t n) {
  const std::string& s = kSize == 10 ? gSA10 : gSA100;
  const double t = seconds();
  for (uint32_t i = 0; i < n; ++i) {
    std::string m = s.substr(2, kSize / 2);
    std::string l = s.substr(0, kSize / 2);
    keep(&m[0]);
    keep(&l[0]);
  }
  return (seconds() - t) * 1e9 / n;
}

// --- search in 10 MB ---------------------------------------------------

constexpr size_t kSearchBytes = 10u << 20;
StringRecord* gHay;
std::string gSHay;
StringRecord *gLongPattern, *gShortPattern;
std::string gSLongPattern, gSShortPattern;
// One-based positions of the patterns' first occurrence in the haystack, set in setUp; 0 is not a
// possible match.
int32_t gExpectedLong, gExpectedShort;

template <bool kLong>
double quilSearch(uint32_t n) {
  StringRecord* find = kLong ? gLongPattern : gShortPattern;
  const double t = seconds();
  for (uint32_t i = 0; i < n; ++i) {
    // A wrong position aborts the run, so a result that does not match the expected position is
    // never reported as a time.
    const int32_t at = StringInStrB(1, gHay, find);
    if (at != (kLong ? gExpectedLong : gExpectedShort)) std::abort();
  }
  // Per byte of the haystack: 5 ms for one search of 10,485,760 bytes is about 0.48 ns/byte.
  return (seconds() - t) * 1e9 / n / double(kSearchBytes);
}

template <bool kLong>
double stdSearch(uint32_t n) {
  const std::string& find = kLong ? gSLongPattern : gSShortPattern;
  const double t = seconds();
  for (uint32_t i = 0; i < n; ++i) {
    const size_t at = gSHay.find(find);
    // find counts from 0, so adding 1 puts it on the run-time's one-based scale before the
    // comparison.
    if (int32_t(at) + 1 != (kLong ? gExpectedLong : gExpectedShort)) std::abort();
  }
  return (seconds() - t) * 1e9 / n / double(kSearchBytes);
}

// --- replace all -------------------------------------------------------

StringRecord *gComma, *gSep;
StringRecord* gListSmall;
StringRecord* gListLarge;
std::string gSListSmall, gSListLarge;

std::string makeList(size_t bytes) {
  std::string text = makeText(bytes, 7);
  // Every 8th byte from index 7 becomes a comma: the 64 KB list gets 8192, the 4 MB list 524288.
  for (size_t i = 7; i < text.size(); i += 8) text[i] = ',';
  return text;
}

template <bool kLarge>
double quilReplaceAll(uint32_t n) {
  StringRecord* s = kLarge ? gListLarge : gListSmall;
  const double t = seconds();
  for (uint32_t i = 0; i < n; ++i) {
    String* r = StringReplaceAll(s, gComma, gSep);
    keep(r);
    RuntimeUnlockString(r);
  }
  // Divided by the source length, not the longer output, the same as stdReplaceAllTimed.
  return (seconds() - t) * 1e9 / n / double(stringLength(s));
}

std::string stdReplaceAll(const std::string& s, const std::string& find, const std::string& with) {
  std::string out;
  size_t from = 0;
  // Each match copies the bytes since the end of the previous match, then the replacement; "a,b"
  // becomes "a<sep>b".
  for (size_t at = s.find(find); at != std::string::npos; at = s.find(find, from)) {
    out.append(s, from, at - from);
    out += with;
    from = at + find.size();
  }
  // The tail after the last match, or the whole text when nothing matched.
  out.append(s, from, std::string::npos);
  return out;
}

template <bool kLarge>
double stdReplaceAllTimed(uint32_t n) {
  const std::string& s = kLarge ? gSListLarge : gSListSmall;
  // Static, so building these strings is not part of the timed loop.
  static const std::string comma = ",", sep = "<sep>";
  const double t = seconds();
  for (uint32_t i = 0; i < n; ++i) {
    std::string r = stdReplaceAll(s, comma, sep);
    keep(&r[0]);
  }
  return (seconds() - t) * 1e9 / n / double(s.size());
}

void setUp() {
  gSA10 = makeText(10, 1);
  gSB10 = makeText(10, 2);
  gSA100 = makeText(100, 3);
  gSB100 = makeText(100, 4);
  gA10 = toRecord(gSA10);
  gB10 = toRecord(gSB10);
  gA100 = toRecord(gSA100);
  gB100 = toRecord(gSB100);

  gSHay = makeText(kSearchBytes, 5);
  gSLongPattern = "zebra crossings!";  // 16 bytes, letters the text has few of
  gSShortPattern = "zq!";
  // The long pattern goes 40 bytes and the short one 10 bytes before the end, so the two do not
  // overlap and the searches scan nearly all 10 MB.
  gSHay.replace(gSHay.size() - 40, gSLongPattern.size(), gSLongPattern);
  gSHay.replace(gSHay.size() - 10, gSShortPattern.size(), gSShortPattern);
  // The position is found, not assumed from the offset written above, so the expectation matches
  // the first occurrence wherever it falls.
  gExpectedLong = int32_t(gSHay.find(gSLongPattern)) + 1;
  gExpectedShort = int32_t(gSHay.find(gSShortPattern)) + 1;
  gHay = toRecord(gSHay);
  gLongPattern = toRecord(gSLongPattern);
  gShortPattern = toRecord(gSShortPattern);

  gComma = newString(",");
  gSep = newString("<sep>");
  gSListSmall = makeList(64u << 10);
  gSListLarge = makeList(4u << 20);
  gListSmall = toRecord(gSListSmall);
  gListLarge = toRecord(gSListLarge);
  // Both sides must build the same text.
  String* r = StringReplaceAll(gListSmall, gComma, gSep);
  // Only the small list is compared, once, before any timing.
  if (std::string(cText(r), size_t(stringLength(r))) != stdReplaceAll(gSListSmall, ",", "<sep>"))
    std::abort();
  RuntimeUnlockString(r);
}

}  // namespace
}  // namespace quil::bench

int main(int argc, char** argv) {
  using namespace quil::bench;
  int reps = 9;
  // Arguments are read in pairs; a flag without a value is ignored, and a non-numeric count gives
  // 0, which is refused below.
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::string(argv[i]) == "--reps") reps = std::atoi(argv[i + 1]);
  }
  if (reps < 1) {
    std::fprintf(stderr, "usage: string_bench [--reps R]\n");
    return 2;
  }
  // setUp makes string records, so the allocator is started first.
  quil::initBlockAllocator();
  setUp();

  // Operation counts keep each run short: a million short-string operations, but only 5 scans of
  // 10 MB.
  const Case cases[] = {
      {"concatenate 10 + 10 bytes", 1.5, quilConcat<10>, stdConcat<10>, 1000000, "ns"},
      {"concatenate 100 + 100 bytes", 1.5, quilConcat<100>, stdConcat<100>, 1000000, "ns"},
      {"Mid + Left of 10 bytes", 1.5, quilMidLeft<10>, stdMidLeft<10>, 1000000, "ns"},
      {"Mid + Left of 100 bytes", 1.5, quilMidLeft<100>, stdMidLeft<100>, 1000000, "ns"},
      {"InStrB, 16-byte pattern, 10 MB", 1.5, quilSearch<true>, stdSearch<true>, 5, "ns/byte"},
      {"InStrB, 3-byte pattern, 10 MB", 1.5, quilSearch<false>, stdSearch<false>, 5, "ns/byte"},
      {"ReplaceAll, comma every 8 bytes, 64 KB", 2.0, quilReplaceAll<false>,
       stdReplaceAllTimed<false>, 100, "ns/byte"},
      {"ReplaceAll, comma every 8 bytes, 4 MB", 2.0, quilReplaceAll<true>, stdReplaceAllTimed<true>,
       3, "ns/byte"},
  };

  std::printf("String benchmark: %d repetitions, median; ratio = run-time / std::string\n\n", reps);
  std::printf("  %-40s %10s %11s %-8s %7s %5s\n", "case", "run-time", "std::string", "unit",
              "ratio", "goal");
  for (const Case& c : cases) {
    // The +1 keeps the warm-up count above zero, since each function divides by its count: 5
    // operations give 1 warm-up pass.
    c.quil(c.ops / 10 + 1);  // warm up
    c.peer(c.ops / 10 + 1);
    std::vector<double> q, p;
    // The contenders alternate within each repetition, so a change in machine load falls on both.
    for (int r = 0; r < reps; ++r) {
      q.push_back(c.quil(c.ops));
      p.push_back(c.peer(c.ops));
    }
    const double mq = median(q), mp = median(p);
    // The ratio is run-time over std::string; a value above the goal appends "missed".
    std::printf("  %-40s %10.3f %11.3f %-8s %6.2fx %4.1fx%s\n", c.name, mq, mp, c.unit, mq / mp,
                c.goal, mq / mp <= c.goal ? "" : "  missed");
  }
  return 0;
}
