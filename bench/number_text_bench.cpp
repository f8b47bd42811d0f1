// Numbers to text: StringStr and StringFormat beside the C library's
// formatter (mingw's snprintf, not msvcrt's) writing the same digits, side
// by side in one run, taking turns, the median of several repetitions.
//
//   StringStr               against %.7f or %.6e (chosen by magnitude as
//                           StringStr chooses) plus trimming the zeros
//   StringFormat "#,##0.00" against %.2f
//   StringFormat "0.000E+00" against %.3e
//   StringFormat "0%"       against %.0f%% of 100x
//
// The run-time's side includes making the result string and releasing it;
// snprintf writes into a buffer on the stack. Goal: at most 2x snprintf.
//
//   number_text_bench [--ops N] [--reps R]
#include <cmath>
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

// A mix of what programs print: small integers, money amounts, fractions,
// large and tiny magnitudes, both signs.
std::vector<double> sampleNumbers() {
  std::vector<double> xs;
  uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  for (int i = 0; i < 1024; ++i) {
    const double r = double(next() % 1000000) / 1000000;
    double x;
    switch (i % 6) {
      case 0:
        x = double(next() % 1000);
        break;
      case 1:
        x = double(next() % 10000000) / 100;
        break;
      case 2:
        x = r;
        break;
      case 3:
        x = r * 1e9;
        break;
      case 4:
        x = r * 1e-7;
        break;
      default:
        x = std::ldexp(r, int(next() % 60) - 30);
        break;
    }
    xs.push_back(i % 3 == 0 ? -x : x);
  }
  return xs;
}

const std::vector<double> gNumbers = sampleNumbers();
String* gFormat = nullptr;  // the format of the current comparison
const char* gCForm = nullptr;
double gScale = 1;

double runtimeStr(uint32_t n) {
  const double t = seconds();
  for (uint32_t i = 0; i < n; ++i) {
    String* s = StringStr(gNumbers[i & 1023]);
    keep(s);
    unlockString(s);
  }
  return (seconds() - t) * 1e9 / n;
}

double snprintfStr(uint32_t n) {
  char text[64];
  const double t = seconds();
  for (uint32_t i = 0; i < n; ++i) {
    const double x = gNumbers[i & 1023];
    const double e = std::fabs(x);
    if (x != 0 && (e > 1000000.0 || e < 0.00001)) {
      __mingw_snprintf(text, sizeof text, "%.6e", x);
    } else {
      int k = __mingw_snprintf(text, sizeof text, "%.7f", x);
      while (text[k - 1] == '0') --k;
      if (text[k - 1] == '.') --k;
      text[k] = 0;
    }
    keep(text);
  }
  return (seconds() - t) * 1e9 / n;
}

double runtimeFormat(uint32_t n) {
  const double t = seconds();
  for (uint32_t i = 0; i < n; ++i) {
    String* s = StringFormat(gNumbers[i & 1023], gFormat);
    keep(s);
    unlockString(s);
  }
  return (seconds() - t) * 1e9 / n;
}

double snprintfFormat(uint32_t n) {
  char text[400];
  const double t = seconds();
  for (uint32_t i = 0; i < n; ++i) {
    __mingw_snprintf(text, sizeof text, gCForm, gNumbers[i & 1023] * gScale);
    keep(text);
  }
  return (seconds() - t) * 1e9 / n;
}

using Timer = double (*)(uint32_t);

void compare(const char* title, Timer runtime, Timer peer, const char* peerName, uint32_t ops,
             int reps) {
  std::vector<double> ours, theirs;
  runtime(ops / 10);  // warm up
  peer(ops / 10);
  for (int r = 0; r < reps; ++r) {
    ours.push_back(runtime(ops));
    theirs.push_back(peer(ops));
  }
  const double a = median(ours), b = median(theirs);
  std::printf("  %-28s %8.1f ns   %-22s %8.1f ns   ratio %5.2fx %s\n", title, a, peerName, b, a / b,
              a / b <= 2.0 ? "(goal <= 2x: met)" : "(goal <= 2x: MISSED)");
}

void compareFormat(const char* format, const char* cForm, double scale, uint32_t ops, int reps) {
  gFormat = newString(format);
  gCForm = cForm;
  gScale = scale;
  const std::string title = std::string("StringFormat \"") + format + "\"";
  const std::string peer = std::string("snprintf \"") + cForm + "\"";
  compare(title.c_str(), runtimeFormat, snprintfFormat, peer.c_str(), ops, reps);
  unlockString(gFormat);
  gFormat = nullptr;
}

}  // namespace
}  // namespace quil::bench

int main(int argc, char** argv) {
  using namespace quil::bench;
  uint32_t ops = 200000;
  int reps = 9;
  if (!parseOpsAndReps(argc, argv, "number_text_bench", &ops, &reps)) return 2;
  quil::initBlockAllocator();
  std::printf("Numbers to text: %u conversions per measurement, %d repetitions, median\n", ops,
              reps);
  compare("StringStr", runtimeStr, snprintfStr, "snprintf %.7f / %.6e", ops, reps);
  compareFormat("#,##0.00", "%.2f", 1, ops, reps);
  compareFormat("0.000E+00", "%.3e", 1, ops, reps);
  compareFormat("0%", "%.0f%%", 100, ops, reps);
  return 0;
}
