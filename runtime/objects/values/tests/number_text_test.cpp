// Numbers to text and back (the rules of StringStr, runCStr, StringVal and
// runCDbl). Portable: built for Windows and for the host.
#include "runtime/objects/values/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace quil {
namespace {

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

std::string text(double x) {
  char out[kNumberTextCapacity];
  return std::string(out, numberToText(x, out));
}

double value(const std::string& s) { return textToNumber(s.data(), s.size()); }

// Equal as doubles, with -0 told from 0 and NaN equal to NaN.
::testing::AssertionResult sameDouble(double want, double got) {
  if (std::isnan(want) ? std::isnan(got)
                       : (want == got && std::signbit(want) == std::signbit(got))) {
    return ::testing::AssertionSuccess();
  }
  char w[40], g[40];
  std::snprintf(w, sizeof w, "%.17g", want);
  std::snprintf(g, sizeof g, "%.17g", got);
  return ::testing::AssertionFailure() << "want " << w << ", got " << g;
}

TEST(NumberToText, FixedOrScientificByMagnitude) {
  const struct {
    double x;
    const char* want;
  } cases[] = {
      {0, "0"},
      {-0.0, "0"},
      {1000000, "1000000"},
      {1000001, "1.000001e+06"},
      {-0.5, "-0.5"},
      {2.5, "2.5"},
      {100, "100"},
      {0.00001, "0.00001"},
      {-0.00001, "-0.00001"},
      {0.000015, "0.000015"},
      {0.000009999, "9.999000e-06"},
      {0.00000999999999, "1.000000e-05"},
      {12345678, "1.234568e+07"},
      {-1e7, "-1.000000e+07"},
      {1.0 / 3, "0.3333333"},
      {2.0 / 3, "0.6666667"},
      {123.456, "123.456"},
      {999999.99999999, "1000000"},  // rounds up to the boundary, stays fixed
      {0.00390625, "0.0039062"},     // exact half: to even, not away from zero
      {1048576.5, "1.048576e+06"},   // exact half in the mantissa, to even
      {1e300, "1.000000e+300"},
      {5e-324, "4.940656e-324"},
      {kInf, "inf"},
      {-kInf, "-inf"},
      {kNaN, "nan"},
      {-kNaN, "nan"},
  };
  for (const auto& c : cases) EXPECT_EQ(text(c.x), c.want) << "x = " << c.want;
}

// Integers keep every digit where a Double of the same value would switch
// to the exponent form.
TEST(NumberToText, IntegersAreAllTheirDigits) {
  const struct {
    int32_t value;
    const char* want;
  } cases[] = {
      {0, "0"},
      {-7, "-7"},
      {1000000, "1000000"},
      {1000001, "1000001"},
      {-12345678, "-12345678"},
      {INT32_MAX, "2147483647"},
      {INT32_MIN, "-2147483648"},
  };
  for (const auto& c : cases) {
    char out[kNumberTextCapacity];
    EXPECT_EQ(std::string(out, integerToText(c.value, out)), c.want);
  }
}

TEST(NumberToText, LocaleDecimalSeparatorReplacesThePoint) {
  const struct {
    double x;
    const char* separator;
    const char* want;
  } cases[] = {
      {2.5, ",", "2,5"},
      {2.5, ".", "2.5"},
      {2.5, "<>", "2<>5"},  // several bytes
      {2.5, "", "2.5"},     // empty: the point stays
      {100, ",", "100"},    // no point, nothing to replace
      {1000001, ",", "1,000001e+06"},
      {-0.125, "\xA0\xA0",
       "-0\xA0\xA0"
       "125"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(numberToLocaleText(c.x, c.separator), c.want) << c.want;
  }
}

TEST(TextToNumber, RadixForms) {
  const struct {
    const char* s;
    double want;
  } cases[] = {
      {"&hff", 255},
      {"&HFF", 255},
      {"&HFFFFFFFF", -1},
      {"&H7FFFFFFF", 2147483647},
      {"&H80000000", -2147483648.0},
      {"&H100000001", 1},  // wraps around in 32 bits
      {"&HFFFFFFFFFFFFFFFF", -1},
      {"&b1021", 5},  // bytes that are not digits are skipped
      {"&B-1 1", 3},
      {"&o777", 511},
      {"&O8", 0},
      {"&h 1_0", 16},
      {"&h", 0},
      {"&", 0},     // one byte: read as a decimal number
      {"&x12", 0},  // no such base
      {"&12", 0},
  };
  for (const auto& c : cases) EXPECT_TRUE(sameDouble(c.want, value(c.s))) << c.s;
  const char withZero[] = {'&', 'H', '1', '\0', 'F'};  // the length counts, not the 0
  EXPECT_EQ(textToNumber(withZero, sizeof withZero), 31);
}

TEST(TextToNumber, DecimalGrammar) {
  const struct {
    const char* s;
    double want;
  } cases[] = {
      {"12abc", 12},
      {"  -1.5e3x", -1500},
      {"\t\n\v\f\r 7", 7},
      {"+.5", 0.5},
      {"5.", 5},
      {"-.5e-1", -0.05},
      {"1E2", 100},
      {"1e", 1},  // an exponent needs digits
      {"1e+", 1},
      {"1e-x", 1},
      {"1.5d3", 1.5},  // not an exponent
      {"1,5", 1},
      {"0x1p3", 0},  // no hexadecimal floats
      {"0X10", 0},
      {"inf", 0},
      {"-Infinity", 0},
      {"nan", 0},
      {"NAN(1)", 0},
      {".", 0},
      {"-", 0},
      {"+-1", 0},
      {"", 0},
      {"- 1", 0},
      {"-0", -0.0},
      {"007", 7},
      {"0.1", 0.1},
      {"9007199254740993", 9007199254740992.0},  // a tie, to even
      {"9007199254740993.000000000000000000001", 9007199254740994.0},
      {"2.2250738585072011e-308", 2.225073858507201e-308},
      {"2.4703282292062328e-324", 5e-324},
      {"2.4703282292062327e-324", 0},
      {"1.7976931348623157e308", 1.7976931348623157e308},
      {"1e400", kInf},  // too large
      {"-1e400", -kInf},
      {"1e-400", 0},  // too small
      {"-1e-400", -0.0},
      {"0.000000000000000000000000000000001e-300", 0},
      {"100000000000000000000000000000000e290", kInf},
      {"1e99999999999999999999", kInf},
      {"0e99999999999999999999", 0},
  };
  for (const auto& c : cases) EXPECT_TRUE(sameDouble(c.want, value(c.s))) << '"' << c.s << '"';

  // Reading stops at a 0 byte like at any other byte that does not fit.
  const char withZero[] = {'1', '\0', '2'};
  EXPECT_EQ(textToNumber(withZero, sizeof withZero), 1);
  // Hundreds of digits round as one decimal number.
  EXPECT_EQ(value("0." + std::string(400, '0') + "1e401"), 1);
  EXPECT_EQ(value(std::string(400, '1') + "e-399"), 10.0 / 9);
}

TEST(TextToNumber, NumberTextReadsBack) {
  const double xs[] = {0, 1, -2.5, 1000000, 1000001, 0.00001, 123.456, 1e300, -4.5e-10, 0.3333333};
  for (double x : xs) {
    const double back = value(text(x));
    EXPECT_NEAR(back, x, std::fabs(x) * 1e-6) << text(x);
  }
}

TEST(LocaleTextToNumber, SeparatorsRemovedAndReplaced) {
  const struct {
    const char* s;
    const char* decimal;
    const char* thousands;
    double want;
  } cases[] = {
      {"1.234,5", ",", ".", 1234.5},
      {"1234.5", ",", ".", 12345},  // the point is a thousands separator here
      {"1,234.5", ".", ",", 1234.5},
      {"1,234.5", ".", "", 1},       // no thousands separator
      {"1,234.5", "", ",", 1234.5},  // no decimal separator: the point stays
      {"1''234<>5", "<>", "''", 1234.5},
      {"1'2'3<><>4", "<>", "'", 123},  // every separator replaced
      {"1\xA0"
       "234,5",
       ",", "\xA0", 1234.5},
      {"1,5", ",", ",", 1.5},  // same as the decimal: not removed
      {"-1.000.000,25e2", ",", ".", -100000025},
      {"&H1.0", ",", ".", 16},
      {"", ",", ".", 0},
  };
  for (const auto& c : cases) {
    const NumberSeparators separators{c.decimal, c.thousands};
    EXPECT_TRUE(sameDouble(c.want, localeTextToNumber(c.s, std::strlen(c.s), separators)))
        << '"' << c.s << "\" with \"" << c.decimal << "\" and \"" << c.thousands << '"';
  }
}

}  // namespace
}  // namespace quil
