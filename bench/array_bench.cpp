// Array benchmark. Times, side by side in one run, with the contenders
// taking turns and the median of several repetitions printed:
//
//   append     N Integer appends to an empty array (RuntimeIntArrayAppend)
//              against std::vector<int32_t>::push_back; goal: at most 1.5x;
//   sort       N Integers of each input shape (random, sorted, reversed,
//              all equal, few values) by RuntimeIntArraySort against
//              std::sort; goal: at most 1.5x, and never quadratic;
//   sort text  N/10 strings by RuntimeStringArraySort against std::sort
//              with the same comparator (the locale comparison); goal: at
//              most 1.2x.
//
// Filling the arrays before a sort is not timed.
//
//   array_bench [--ops N] [--reps R]     (N: 1000000 by default)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "runtime/core/block_allocator.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/string_record.h"
#include "runtime/objects/arrays/array_record.h"
#include "runtime/objects/arrays/element_order.h"

namespace quil::bench {
namespace {

struct Row {
  std::string what;
  double ours, peer;  // seconds
  double goal;        // largest acceptable ratio
};

void print(const Row& r) {
  const double ratio = r.ours / r.peer;
  std::printf("  %-26s %10.2f ms %10.2f ms %8.2fx  (goal <= %.1fx: %s)\n", r.what.c_str(),
              r.ours * 1e3, r.peer * 1e3, ratio, r.goal, ratio <= r.goal ? "met" : "MISSED");
}

// Runs both contenders `reps` times, taking turns; medians.
template <class Ours, class Peer>
Row measure(const std::string& what, double goal, int reps, Ours ours, Peer peer) {
  std::vector<double> a, b;
  for (int r = 0; r < reps; ++r) {
    a.push_back(ours());
    b.push_back(peer());
  }
  return {what, median(a), median(b), goal};
}

double timeArrayAppends(int n) {
  Array* a = RuntimeCreateArray();
  RuntimeArrayCreateAddIndex(a, 0, -1);
  const double t = seconds();
  for (int i = 0; i < n; ++i) RuntimeIntArrayAppend(a, i);
  const double elapsed = seconds() - t;
  keep(a);
  RuntimeDisposeIntArray(a);
  return elapsed;
}

double timeVectorPushBacks(int n) {
  const double t = seconds();
  std::vector<int32_t> v;
  for (int i = 0; i < n; ++i) v.push_back(i);
  keep(v.data());
  const double elapsed = seconds() - t;
  return elapsed;
}

std::vector<int32_t> integers(const char* shape, int n) {
  std::mt19937 random(12345);
  std::vector<int32_t> v(static_cast<size_t>(n));
  const std::string s = shape;
  for (int i = 0; i < n; ++i) {
    if (s == "random") v[i] = int32_t(random());
    if (s == "sorted") v[i] = i;
    if (s == "reversed") v[i] = n - i;
    if (s == "all equal") v[i] = 0;
    if (s == "few values") v[i] = int32_t(random() % 8);
  }
  return v;
}

double timeArraySort(const std::vector<int32_t>& values) {
  Array* a = RuntimeCreateArray();
  RuntimeArrayCreateAddIndex(a, 0, int32_t(values.size()) - 1);
  for (size_t i = values.size(); i-- > 0;) RuntimeDirectWriteIntArray(a, int32_t(i), values[i]);
  const double t = seconds();
  RuntimeIntArraySort(a);
  const double elapsed = seconds() - t;
  RuntimeDisposeIntArray(a);
  return elapsed;
}

double timeStdSort(std::vector<int32_t> values) {
  const double t = seconds();
  std::sort(values.begin(), values.end());
  const double elapsed = seconds() - t;
  keep(values.data());
  return elapsed;
}

std::string word(std::mt19937& random) {
  static const char letters[] = "aAbBcCdDeEfFgGhHiIjJkKlLmMnNoOpPqQrRsStTuUvVwWxXyYzZ -";
  std::string w;
  const int length = 3 + int(random() % 10);
  for (int i = 0; i < length; ++i) w += letters[random() % (sizeof letters - 1)];
  return w;
}

double timeStringArraySort(const std::vector<StringRecord*>& strings) {
  Array* a = RuntimeCreateArray();
  RuntimeArrayCreateAddIndex(a, 0, -1);
  for (StringRecord* s : strings) RuntimeStringArrayAppend(a, s);
  const double t = seconds();
  RuntimeStringArraySort(a);
  const double elapsed = seconds() - t;
  RuntimeDisposeStringArray(a);
  return elapsed;
}

double timeStdStringSort(std::vector<StringRecord*> strings) {
  const double t = seconds();
  std::sort(strings.begin(), strings.end(), LocaleStringOrder());
  const double elapsed = seconds() - t;
  keep(strings.data());
  return elapsed;
}

}  // namespace
}  // namespace quil::bench

int main(int argc, char** argv) {
  using namespace quil::bench;
  uint32_t ops = 1000000;
  int reps = 5;
  if (!parseOpsAndReps(argc, argv, "array_bench", &ops, &reps)) return 2;
  const int n = int(std::min<uint32_t>(ops, 100000000));
  quil::initBlockAllocator();

  std::printf("Array benchmark: median of %d runs, contenders taking turns\n", reps);
  std::printf("  %-26s %13s %13s %9s\n", "", "run-time", "peer", "ratio");
  std::printf("%d Integer appends (peer: std::vector::push_back)\n", n);
  print(measure(
      "append", 1.5, reps, [&] { return timeArrayAppends(n); },
      [&] { return timeVectorPushBacks(n); }));

  std::printf("Sorting %d Integers (peer: std::sort)\n", n);
  for (const char* shape : {"random", "sorted", "reversed", "all equal", "few values"}) {
    const std::vector<int32_t> values = integers(shape, n);
    print(measure(
        shape, 1.5, reps, [&] { return timeArraySort(values); },
        [&] { return timeStdSort(values); }));
  }

  const int texts = n / 10;
  std::printf("Sorting %d strings, locale order (peer: std::sort, same comparator)\n", texts);
  std::mt19937 random(777);
  std::vector<quil::StringRecord*> strings;
  for (int i = 0; i < texts; ++i) strings.push_back(quil::newString(word(random).c_str()));
  print(measure(
      "random words", 1.2, reps, [&] { return timeStringArraySort(strings); },
      [&] { return timeStdStringSort(strings); }));
  for (quil::StringRecord* s : strings) quil::unlockString(s);
  return 0;
}
