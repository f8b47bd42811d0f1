// Numbers through format patterns (the rules of StringFormat). Portable:
// built for Windows and for the host.
#include "runtime/objects/values/number_format.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace quil {
namespace {

// The decimal separator comes first and the thousands separator second, as the German case {",",
// "."} shows.
const NumberSeparators kEnglish{".", ","};
const double kInf = std::numeric_limits<double>::infinity();
const double kMax = std::numeric_limits<double>::max();

struct Case {
  double x;
  const char* format;
  const char* want;
};

// Passes the pattern's size explicitly, so the formatter reads a counted pattern rather than one
// ended by a 0.
std::string format(double x, const std::string& pattern, const NumberSeparators& s = kEnglish) {
  return formatNumber(x, pattern.data(), pattern.size(), s);
}

void expectAll(const Case* begin, const Case* end, const NumberSeparators& s = kEnglish) {
  for (const Case* c = begin; c != end; ++c) {
    EXPECT_EQ(format(c->x, c->format, s), c->want) << c->x << " with \"" << c->format << '"';
  }
}

// An unescaped "$" writes nothing, while "\$" writes it literally. The named "Scientific" form
// gives six decimals and a signed two-digit exponent.
TEST(FormatNumber, DocumentedExamples) {
  const Case cases[] = {
      {1234.5, "#,##0.00", "1,234.50"},         {0.5, "0%", "50%"}, {-3, "#;(#)", "(3)"},
      {1234567, "#,###", "1,234,567"},          {5, "$#", "5"},     {5, "\\$#", "$5"},
      {-1234.5, "Scientific", "-1.234500E+03"},
  };
  expectAll(std::begin(cases), std::end(cases));
}

// Sections are positive;negative;zero. When the negative section is used, it alone supplies any
// sign, so "#;#" turns -3 into "3". -0.0 takes the zero section, and -0.001 rounded to "0.00"
// keeps its minus sign.
TEST(FormatNumber, SectionsAndSigns) {
  const Case cases[] = {
      {0, "#;(#);\\z\\e\\r\\o", "zero"},
      {-0.0, "0.00;(0.00);\\n\\i\\l", "nil"},
      {0, "0.0;(0.0)", "0.0"},     // no zero section: the first
      {0, "#;#;0.0;junk", "0.0"},  // a fourth section is ignored
      {5, "#\\;#", ";5"},          // an escaped ";" does not split
      {-3, "#;-#", "-3"},
      {-3, "#;#", "3"},  // the negative section decides
      {3, "+#", "+3"},
      {-3, "+#", "-3"},
      {0, "+#", "0"},
      {3, "#-", "3"},
      {-3, "#-", "3-"},
      // A negative number through the only section keeps its sign.
      {-3, "#", "-3"},
      {-1234.5, "#,##0.00", "-1,234.50"},
      {-3, "\\$#", "-$3"},
      {-0.001, "0.00", "-0.00"},
  };
  expectAll(std::begin(cases), std::end(cases));
}

// Ties round to even: 2.5 becomes 2 and 3.5 becomes 4. 0.125 and 0.375 are exact in binary, so
// they are true ties and give 0.12 and 0.38. A comma anywhere among the integer placeholders
// groups every three digits, and "#" decimals still write the point, as in "2.".
TEST(FormatNumber, DigitPlaceholdersGroupingAndRounding) {
  const Case cases[] = {
      {5, "000", "005"},
      {5, "###", "5"},
      {5, "#,##0", "5"},
      {5, "000,000", "000,005"},
      {1234567, "#", "1234567"},
      {1234567, "0,0", "1,234,567"},
      {1234567.891, "#,##0.00", "1,234,567.89"},
      {1e20, "#,##0", "100,000,000,000,000,000,000"},
      {999.999, "0.00", "1000.00"},
      {2.5, "0", "2"},  // halves round to even
      {3.5, "0", "4"},
      {0.125, "0.00", "0.12"},
      {0.375, "0.00", "0.38"},
      {2.5, "#.##", "2.5"},
      {2, "#.##", "2."},
      {2, "0.00", "2.00"},
      {0.5, "#.00", "0.50"},
      {123.456, "0.0.0", "123.46"},  // a second point writes nothing
      {0.25, "0.0%", "25.0%"},
      {0.07, "0%", "7%"},
  };
  expectAll(std::begin(cases), std::end(cases));
}

// Placeholders after the E set the minimum number of exponent digits. "E-" writes only a minus
// sign, while "E00" and a bare "E" behave like "E+00". 9.999 rounds to 10.00 and is renormalised
// to 1.00E+01.
TEST(FormatNumber, ScientificForms) {
  const Case cases[] = {
      {1234.5, "scientific", "1.234500E+03"},
      {0, "SCIENTIFIC", "0.000000E+00"},
      {0.000123, "Scientific", "1.230000E-04"},
      {1234.5, "0.00E+00", "1.23E+03"},  // placeholders after E: exponent digits
      {1234.5, "0.00E+0", "1.23E+3"},
      {1234.5, "0.00E+000", "1.23E+003"},
      {1234.5, "0.00E+##", "1.23E+3"},
      {1e100, "0.0E+0", "1.0E+100"},  // never fewer digits than it has
      {0.00012345, "0.00E-00", "1.23E-04"},
      {1234.5, "0.00E-00", "1.23E03"},
      {1234.5, "0.00e+00", "1.23e+03"},
      {1234.5, "0.00E00", "1.23E+03"},
      {1234.5, "0.00E", "1.23E+03"},
      {-1234.5, "0.00E+00", "-1.23E+03"},
      {1234.5, "##0.0E+0", "1.2E+3"},
      {1000, "0.##E+00", "1.E+03"},
      {1234.5, "0E+00", "1E+03"},
      {9.999, "0.00E+00", "1.00E+01"},
      {0.5, "0.0E+00%", "5.0E+01%"},
  };
  expectAll(std::begin(cases), std::end(cases));
}

// With no integer placeholder, the integer digits are still written in full. A pattern with no
// placeholders at all is plain text: the number and its sign are not written.
TEST(FormatNumber, IntegerDigitsWithoutIntegerPlaceholders) {
  const Case cases[] = {
      {12.5, ".00", "12.50"},
      {0.5, ".00", "0.50"},
      {-12.5, ".0", "-12.5"},
      {1234, "", ""},  // plain text: no digits
      {1234, "\\n\\/\\a", "n/a"},
      {-1234, "\\n\\/\\a", "n/a"},
      {0.5, "%", "50%"},
      {1234.5, ",.00", "1,234.50"},
      {1234.5, "\\$.00", "$1234.50"},
      {1234.5, ".0E+00", "1.2E+03"},
  };
  expectAll(std::begin(cases), std::end(cases));
}

TEST(FormatNumber, LocaleSeparators) {
  const Case german[] = {
      {1234.5, "#,##0.00", "1.234,50"},
      {-1234567.891, "#,##0.00;(#,##0.00)", "(1.234.567,89)"},
      {-1234.5, "Scientific", "-1,234500E+03"},
  };
  expectAll(std::begin(german), std::end(german), NumberSeparators{",", "."});
  // Separators can be strings of any length. An empty thousands separator turns grouping off, and
  // with an empty decimal separator the case shows "." being written.
  EXPECT_EQ(format(1234567.5, "#,##0.0", NumberSeparators{"<>", "''"}), "1''234''567<>5");
  EXPECT_EQ(format(1234567.5, "#,##0.0", NumberSeparators{".", ""}), "1234567.5");
  EXPECT_EQ(format(1234567.5, "#,##0.0", NumberSeparators{"", ","}), "1,234,567.5");
}

TEST(FormatNumber, AnyMagnitudeAndAnyNumberOfPlaceholders) {
  // The largest double has 309 integer digits. Grouping adds (309 - 1) / 3 = 102 commas.
  const std::string largest = format(kMax, "0");
  EXPECT_EQ(largest.size(), 309u);
  EXPECT_EQ(largest.substr(0, 17), "17976931348623157");
  EXPECT_EQ(format(kMax, "#,##0").size(), 309u + 102u);

  // The exact decimal value of the double nearest 0.1. Zero placeholders pad it with zeros to 2000
  // decimals, while "#" placeholders stop after its last nonzero digit.
  const std::string exactTenth = "0.1000000000000000055511151231257827021181583404541015625";
  const std::string zeros = format(0.1, "0." + std::string(2000, '0'));
  EXPECT_EQ(zeros.size(), 2002u);
  EXPECT_EQ(zeros.substr(0, exactTenth.size()), exactTenth);
  EXPECT_EQ(zeros.find_first_not_of('0', exactTenth.size()), std::string::npos);
  EXPECT_EQ(format(0.1, "0." + std::string(2000, '#')), exactTenth);

  // The smallest double has 1074 decimals, the last one a 5.
  const std::string tiny = format(5e-324, "0." + std::string(1100, '#'));
  EXPECT_EQ(tiny.size(), 2u + 1074u);
  EXPECT_EQ(tiny.back(), '5');

  // Placeholder counts far beyond the number's digits pad to the full width in both the mantissa
  // and the exponent.
  EXPECT_EQ(format(5, std::string(1000, '0')), std::string(999, '0') + "5");
  EXPECT_EQ(format(-5, "0.0E+" + std::string(500, '0')), "-5.0E+" + std::string(500, '0'));
}

TEST(FormatNumber, InfinityAndNaN) {
  const Case cases[] = {
      {kInf, "#,##0.00", "inf"},
      {-kInf, "#;(#)", "-inf"},
      {std::numeric_limits<double>::quiet_NaN(), "0", "nan"},
      {1e307, "0%", "inf"},  // percent beyond the largest double
      {-1e307, "0%", "-inf"},
  };
  expectAll(std::begin(cases), std::end(cases));
}

}  // namespace
}  // namespace quil
