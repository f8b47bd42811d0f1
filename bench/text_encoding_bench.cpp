// Text encoding benchmark: the run-time's own Japanese converters in MB/s,
// side by side in one run with the platform's converters for code page 932
// (MultiByteToWideChar / WideCharToMultiByte), the contenders taking turns
// and the median of several repetitions printed.
//
//   to Shift-JIS / UTF-16   EUC-JP -> Shift-JIS and ISO-2022-JP -> Shift-JIS
//                           (run-time) against Shift-JIS -> UTF-16 (platform)
//   from Shift-JIS / UTF-16 Shift-JIS -> EUC-JP and Shift-JIS -> ISO-2022-JP
//                           (run-time) against UTF-16 -> Shift-JIS (platform)
//   whole conversion        TextConverter EUC-JP -> UTF-8 against the two
//                           platform calls 932 -> UTF-16 -> UTF-8
//   guess                   guessJapaneseEncoding's full scan of a text
//                           that settles nothing, against a plain byte scan
//
// Rates are megabytes of each contender's source per second; the ratios
// compare the times for the same text. The run-time's encoders are to be no
// slower than the platform's WideCharToMultiByte (their goal is printed). The corpus is Japanese
// prose-like Shift-JIS: kanji and kana pairs, half-width katakana, ASCII and line breaks.
//
//   text_encoding_bench [--mb N] [--reps R]
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "runtime/core/block_allocator.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/object_model.h"
#include "system/japanese_conversion.h"
#include "system/japanese_encoding_guess.h"
#include "system/jis_pairs.h"

namespace quil::bench {
namespace {

std::string gShiftJis, gEucJp, gIso2022Jp, gAscii;
std::wstring gUtf16;

std::string makeShiftJisCorpus(size_t bytes) {
  std::mt19937 random(7);
  std::string out;
  out.reserve(bytes + 2);
  size_t column = 0;
  while (out.size() < bytes) {
    const unsigned kind = random() % 10;
    if (kind < 6) {  // hiragana (row 4) or a kanji of the first level (rows 16..47)
      const uint8_t row = kind < 2 ? 4 : uint8_t(16 + random() % 32);
      const BytePair s = jisToShiftJis(uint8_t(0x20 + row), uint8_t(0x21 + random() % 83));
      out += char(s.first);
      out += char(s.second);
      column += 2;
    } else if (kind < 7) {
      out += char(0xA1 + random() % 63);  // half-width katakana
      ++column;
    } else {
      out += char(0x20 + random() % 95);
      ++column;
    }
    if (column >= 70) {
      out += "\r\n";
      column = 0;
    }
  }
  return out;
}

using Timer = double (*)();  // seconds for one pass

double timeOnce(void (*work)()) {
  const double t = seconds();
  work();
  return seconds() - t;
}

const uint8_t* u8(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }
void keepResult(std::string s) { keep(&s[0]); }

double eucToSjis() {
  return timeOnce([] { keepResult(eucJpToShiftJis(u8(gEucJp), gEucJp.size())); });
}
double isoToSjis() {
  return timeOnce([] { keepResult(iso2022JpToShiftJis(u8(gIso2022Jp), gIso2022Jp.size())); });
}
double sjisToEuc() {
  return timeOnce([] { keepResult(shiftJisToEucJp(u8(gShiftJis), gShiftJis.size())); });
}
double sjisToIso() {
  return timeOnce([] { keepResult(shiftJisToIso2022Jp(u8(gShiftJis), gShiftJis.size())); });
}

double platformSjisToUtf16() {
  return timeOnce([] {
    const int n = MultiByteToWideChar(932, 0, gShiftJis.data(), int(gShiftJis.size()), nullptr, 0);
    std::wstring wide(size_t(n), L'\0');
    MultiByteToWideChar(932, 0, gShiftJis.data(), int(gShiftJis.size()), &wide[0], n);
    keep(&wide[0]);
  });
}
double platformUtf16ToSjis() {
  return timeOnce([] {
    const int n = WideCharToMultiByte(932, 0, gUtf16.data(), int(gUtf16.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string out(size_t(n), '\0');
    WideCharToMultiByte(932, 0, gUtf16.data(), int(gUtf16.size()), &out[0], n, nullptr, nullptr);
    keep(&out[0]);
  });
}

Object* gEucToUtf8 = nullptr;
String* gEucString = nullptr;
double converterEucToUtf8() {
  return timeOnce([] {
    String* out = textConverterConvert(gEucToUtf8, gEucString);
    keep(out);
    unlockString(out);
  });
}
double platformSjisToUtf8() {
  return timeOnce([] {
    const int n = MultiByteToWideChar(932, 0, gShiftJis.data(), int(gShiftJis.size()), nullptr, 0);
    std::wstring wide(size_t(n), L'\0');
    MultiByteToWideChar(932, 0, gShiftJis.data(), int(gShiftJis.size()), &wide[0], n);
    const int m = WideCharToMultiByte(CP_UTF8, 0, wide.data(), n, nullptr, 0, nullptr, nullptr);
    std::string out(size_t(m), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), n, &out[0], m, nullptr, nullptr);
    keep(&out[0]);
  });
}

volatile int32_t gSink;
double guessScan() {
  return timeOnce([] { gSink = guessJapaneseBase(u8(gAscii), gAscii.size()); });
}
double byteScan() {  // memchr for a byte that is not there: a full read
  return timeOnce([] { keep(const_cast<void*>(std::memchr(gAscii.data(), 0x80, gAscii.size()))); });
}

struct Contender {
  const char* name;
  Timer timer;
  size_t sourceBytes;  // for the megabytes of one pass
  double goal = 0;     // at most this many times the reference's time; 0: none set
};

// Every contender converts the same text (in its own source encoding); the
// last one is the reference, and the ratios compare times for that text.
void compare(const char* title, const std::vector<Contender>& contenders, const char* reference,
             int reps) {
  std::vector<std::vector<double>> times(contenders.size());
  for (const Contender& c : contenders) c.timer();  // warm up
  for (int r = 0; r < reps; ++r)
    for (size_t k = 0; k < contenders.size(); ++k) times[k].push_back(contenders[k].timer());
  const double base = median(times.back());
  std::printf("\n%s\n", title);
  for (size_t k = 0; k < contenders.size(); ++k) {
    const double t = median(times[k]);
    std::printf("  %-46s %8.1f MB/s  %5.2fx the time of %s", contenders[k].name,
                double(contenders[k].sourceBytes) / 1e6 / t, t / base, reference);
    if (contenders[k].goal > 0)
      std::printf("  (goal <= %.1fx: %s)", contenders[k].goal,
                  t / base <= contenders[k].goal ? "met" : "missed");
    std::printf("\n");
  }
}

}  // namespace
}  // namespace quil::bench

int main(int argc, char** argv) {
  using namespace quil::bench;
  double megabytes = 4;
  int reps = 9;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--mb")
      megabytes = std::atof(argv[i + 1]);
    else if (a == "--reps")
      reps = std::atoi(argv[i + 1]);
  }
  if (!(megabytes >= 0.01 && megabytes <= 256) || reps < 1) {
    std::fprintf(stderr, "usage: text_encoding_bench [--mb N (0.01..256)] [--reps R]\n");
    return 2;
  }
  quil::initBlockAllocator();
  gShiftJis = makeShiftJisCorpus(size_t(megabytes * 1e6));
  gEucJp = quil::shiftJisToEucJp(gShiftJis);
  gIso2022Jp = quil::shiftJisToIso2022Jp(gShiftJis);
  gAscii.assign(gShiftJis.size(), 'a');
  const int n = MultiByteToWideChar(932, 0, gShiftJis.data(), int(gShiftJis.size()), nullptr, 0);
  gUtf16.assign(size_t(n), L'\0');
  MultiByteToWideChar(932, 0, gShiftJis.data(), int(gShiftJis.size()), &gUtf16[0], n);
  if (quil::eucJpToShiftJis(gEucJp) != gShiftJis ||
      quil::iso2022JpToShiftJis(gIso2022Jp) != gShiftJis) {
    std::fprintf(stderr, "the corpus does not survive the round trip\n");
    return 1;
  }
  Object* euc = getTextEncoding(2336, 0, 0);
  Object* utf8 = getTextEncoding(256, 0, 2);
  gEucToUtf8 = getTextConverter(euc, utf8);
  gEucString = quil::newString(gEucJp.data(), int32_t(gEucJp.size()));

  std::printf(
      "Text encoding benchmark: %.2f MB Shift-JIS corpus (EUC-JP %.2f MB, ISO-2022-JP %.2f MB), "
      "%d repetitions, median\n",
      gShiftJis.size() / 1e6, gEucJp.size() / 1e6, gIso2022Jp.size() / 1e6, reps);
  compare(
      "to Shift-JIS (run-time) / to UTF-16 (platform)",
      {{"EUC-JP -> Shift-JIS (run-time)", eucToSjis, gEucJp.size()},
       {"ISO-2022-JP -> Shift-JIS (run-time)", isoToSjis, gIso2022Jp.size()},
       {"Shift-JIS -> UTF-16 (MultiByteToWideChar 932)", platformSjisToUtf16, gShiftJis.size()}},
      "MultiByteToWideChar", reps);
  compare(
      "from Shift-JIS (run-time) / from UTF-16 (platform)",
      {{"Shift-JIS -> EUC-JP (run-time)", sjisToEuc, gShiftJis.size(), 1.0},
       {"Shift-JIS -> ISO-2022-JP (run-time)", sjisToIso, gShiftJis.size(), 1.0},
       {"UTF-16 -> Shift-JIS (WideCharToMultiByte 932)", platformUtf16ToSjis, 2 * gUtf16.size()}},
      "WideCharToMultiByte", reps);
  compare("whole conversion to UTF-8",
          {{"TextConverter EUC-JP -> UTF-8", converterEucToUtf8, gEucJp.size()},
           {"932 -> UTF-16 -> UTF-8 (platform, two calls)", platformSjisToUtf8, gShiftJis.size()}},
          "the platform's two calls", reps);
  compare("scan of a text without Japanese",
          {{"guessJapaneseEncoding scan", guessScan, gAscii.size()},
           {"memchr over the same bytes", byteScan, gAscii.size()}},
          "memchr", reps);

  quil::unlockString(gEucString);
  RuntimeUnlockObject(gEucToUtf8);
  RuntimeUnlockObject(utf8);
  RuntimeUnlockObject(euc);
  return 0;
}
