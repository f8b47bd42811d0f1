// Rounding, conversions, the mathematical wrappers, Hex and Oct, rnd and the
// clocks, with the run-time's floating-point settings (SSE2 doubles).
#include <windows.h>
#include <gtest/gtest.h>
#include <mmsystem.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "raised_exceptions.h"
#include "runtime/core/block_allocator.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/string_record.h"
#include "runtime/objects/values/random_number.h"

namespace quil {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// Pi computed as acos(-1), used as the reference in the trigonometric cases.
const double kPi = std::acos(-1.0);

class Numbers : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::startRecordingRaises(); }
};

// Takes the caller's reference and gives the text.
std::string take(String* s) {
  std::string text(cText(s), size_t(stringLength(s)));
  unlockString(s);
  return text;
}

// Rounds as floor(x + 0.5) with the sum kept exact. A plain double sum would give 1 for
// 0.49999999999999994 and 2^52 + 2 for 2^52 + 1. Results of zero are +0, even for -0.3 and -0.0.
TEST_F(Numbers, RoundIsFloorOfXPlusHalfWithoutRoundingTheSum) {
  const double two52 = 4503599627370496.0;
  const struct {
    double in, out;
  } cases[] = {
      {-2.5, -2},
      {2.5, 3},
      {-0.5, 0},
      {0.5, 1},
      {1.4999999999999998, 1},
      {-1.5, -1},
      {0.49999999999999994, 0},  // the sum rounds to 1.0 in doubles
      {-0.49999999999999994, 0},
      {two52 + 1, two52 + 1},  // the sum rounds to 2^52 + 2 in doubles
      {-(two52 + 1), -(two52 + 1)},
      {two52 - 0.5, two52},
      {1e300, 1e300},
      {kInf, kInf},
      {-kInf, -kInf},
  };
  for (const auto& c : cases) EXPECT_EQ(RuntimeRound(c.in), c.out) << c.in;
  EXPECT_TRUE(std::isnan(RuntimeRound(kNaN)));
  EXPECT_FALSE(std::signbit(RuntimeRound(-0.3)));
  EXPECT_FALSE(std::signbit(RuntimeRound(-0.0)));
}

TEST_F(Numbers, RoundAgreesWithExtendedPrecisionReference) {
  // x + 0.5 is exact in the x87 extended format for these magnitudes.
  std::mt19937_64 gen(7);
  for (int i = 0; i < 200000; ++i) {
    const double scale = std::ldexp(1.0, int(gen() % 60) - 8);
    // 53 random bits divided by 2^53 give a value in [0, 1). Shifting by 0.5 and scaling by 2^-8
    // to 2^51 spreads the cases across magnitudes.
    const double x = (double(int64_t(gen() >> 11)) / 9007199254740992.0 - 0.5) * scale;
    const double reference = double(floorl((long double)x + 0.5L));
    // Adding 0.0 turns a -0 reference into +0, matching RuntimeRound.
    ASSERT_EQ(RuntimeRound(x), reference + 0.0) << x;
  }
}

// Conversion truncates toward zero, clamps values past either int32 limit to that limit, and gives
// 0 for NaN. 2147483648.0f is 2^31, one past INT32_MAX.
TEST_F(Numbers, SingleToIntTruncatesAndSaturates) {
  const struct {
    float in;
    int32_t out;
  } cases[] = {
      {2.75f, 2},
      {-2.75f, -2},
      {-0.5f, 0},
      {16777216.0f, 16777216},
      {2147483520.0f, 2147483520},  // the largest single below 2^31
      {2147483648.0f, INT32_MAX},
      {-2147483648.0f, INT32_MIN},
      {-3e38f, INT32_MIN},
      {std::numeric_limits<float>::infinity(), INT32_MAX},
      {std::numeric_limits<float>::quiet_NaN(), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(SingleToInt(c.in), c.out) << c.in;
}

// Each function returns its first argument only when the comparison strictly holds. Ties such as
// 0.0 against -0.0, and any comparison involving NaN, give the second argument.
TEST_F(Numbers, MaxAndMinGiveTheSecondWhenEqualOrUnordered) {
  EXPECT_EQ(RuntimeMax(1, 2), 2);
  EXPECT_EQ(RuntimeMax(2, 1), 2);
  EXPECT_EQ(RuntimeMin(1, 2), 1);
  EXPECT_EQ(RuntimeMin(2, 1), 1);
  EXPECT_TRUE(std::signbit(RuntimeMax(0.0, -0.0)));
  EXPECT_FALSE(std::signbit(RuntimeMin(-0.0, 0.0)));
  EXPECT_EQ(RuntimeMax(kNaN, 3), 3);
  EXPECT_TRUE(std::isnan(RuntimeMax(3, kNaN)));
  EXPECT_EQ(RuntimeMin(kNaN, 3), 3);
  EXPECT_TRUE(std::isnan(RuntimeMin(3, kNaN)));
}

TEST_F(Numbers, MathematicalWrappers) {
  const struct {
    const char* what;
    double got, expected;
  } cases[] = {
      {"Abs", RuntimeAbs(-3.25), 3.25},
      {"Ceil", RuntimeCeil(-1.5), -1},
      {"Floor", RuntimeFloor(-1.5), -2},
      {"Sqrt", RuntimeSqrt(152399025), 12345},
      {"Exp", RuntimeExp(1), std::exp(1.0)},
      {"Log", RuntimeLog(std::exp(2.0)), 2},
      {"Pow", RuntimePow(2, 10), 1024},
      {"Sin", RuntimeSin(kPi / 2), 1},
      {"Cos", RuntimeCos(0), 1},
      {"Tan", RuntimeTan(kPi / 4), 1},
      {"ASin", RuntimeASin(1), kPi / 2},
      {"ATan", RuntimeATan(1), kPi / 4},
      {"ATan2(y, x)", RuntimeATan2(1, 0), kPi / 2},
      {"ATan2 quadrant", RuntimeATan2(-1, -1), -3 * kPi / 4},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(c.got, c.expected, 1e-15 * std::fabs(c.expected) + 1e-15) << c.what;
}

// Arguments outside [-1, 1], infinity and NaN all give NaN.
TEST_F(Numbers, ArcCosineFromArcTangent) {
  for (int i = -1000; i <= 1000; ++i) {
    const double x = i / 1000.0;
    ASSERT_NEAR(RuntimeACos(x), std::acos(x), 4e-16 * kPi) << x;
  }
  EXPECT_EQ(RuntimeACos(1), 0);
  EXPECT_DOUBLE_EQ(RuntimeACos(-1), kPi);
  for (double outside : {2.0, -1.0000000001, kInf, kNaN})
    EXPECT_TRUE(std::isnan(RuntimeACos(outside))) << outside;
}

// Negative values print as their 32-bit two's complement in uppercase with no leading zeros. The
// allocator check shows `take` released every returned string.
TEST_F(Numbers, HexAndOctWriteTheUnsignedBits) {
  const uint32_t before = blockAllocatorBytesInUse();
  const struct {
    int32_t value;
    const char *hex, *oct;
  } cases[] = {
      {0, "0", "0"},
      {8, "8", "10"},
      {255, "FF", "377"},
      {0x1234ABCD, "1234ABCD", "2215125715"},
      {-1, "FFFFFFFF", "37777777777"},
      {INT32_MIN, "80000000", "20000000000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(take(RuntimeHex(c.value)), c.hex) << c.value;
    EXPECT_EQ(take(RuntimeOct(c.value)), c.oct) << c.value;
  }
  EXPECT_EQ(blockAllocatorBytesInUse(), before);
}

TEST_F(Numbers, RndFollowsTheMinimalStandardGenerator) {
  // 0 and 2^31 - 1 are no states of the generator; both start it at 1, as
  // the standard library's engine does.
  for (uint32_t seed : {1u, 42u, 20240315u, 2147483646u, 2147483647u, 0u}) {
    seedRandom(seed);
    std::minstd_rand0 reference(seed);
    for (int i = 0; i < 20000; ++i) {
      // Each draw keeps the low 20 bits of the reference output and divides by 2^20, so results
      // fall in [0, 1) in steps of 2^-20.
      const double expected = double(reference() & 0xFFFFF) / 1048576.0;
      const double got = rnd();
      ASSERT_EQ(got, expected) << "seed " << seed << " draw " << i;
      ASSERT_TRUE(got >= 0.0 && got < 1.0);
    }
  }
}

TEST_F(Numbers, TicksCountSixteenMillisecondUnitsOfTheSystemClock) {
  // One tick is timeGetTime() shifted right by 4 (16 ms), so the result must fall between the
  // readings taken before and after.
  const DWORD before = timeGetTime() >> 4;
  const int32_t ticks = RuntimeTicks();
  const DWORD after = timeGetTime() >> 4;
  EXPECT_GE(uint32_t(ticks), before);
  EXPECT_LE(uint32_t(ticks), after);
}

TEST_F(Numbers, MicrosecondsAdvanceInStepsFinerThanAMillisecond) {
  const double start = RuntimeMicroseconds();
  Sleep(20);
  const double slept = RuntimeMicroseconds() - start;
  // The lower bound of 15000 µs leaves room for a coarse sleep timer, and the upper bound only
  // rules out nonsense values.
  EXPECT_GE(slept, 15000.0);
  EXPECT_LT(slept, 10e6);
  // The first change observed is a step of less than a millisecond.
  const double a = RuntimeMicroseconds();
  double b = a;
  while (b == a) b = RuntimeMicroseconds();
  EXPECT_LT(b - a, 1000.0);
}

}  // namespace
}  // namespace quil
