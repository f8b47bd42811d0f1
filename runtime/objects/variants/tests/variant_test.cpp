// Variants: the conversion table, kind by kind, including what a conversion
// that raises returns; the kind queries; and the references a variant holds.
#include "runtime/objects/variants/variant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "runtime/core/entry_points.h"
#include "tests/support/array_variant_test_support.h"

namespace quil::testing {
namespace {

// The line takeReports yields for each typeMismatchException a conversion raised; a row expects it
// once per conversion or not at all.
const std::string kMismatch = "raise typeMismatchException";

class VariantTest : public ValueTest {};

// One source value and what each conversion gives; with `numbersRaise` the
// conversions raise typeMismatchException and give the values shown.
struct Row {
  const char* source;
  Object* (*make)();
  int32_t toInt;
  double toDouble;
  bool toBoolean;
  const char* toString;
  bool numbersRaise;  // Int, Double, Boolean and String conversions raise
};

// Builds a String variant whose lock is the only one on its text: newString gives a record the
// caller holds, stringToVariant takes its own lock, and the unlock here drops the caller's.
Object* textVariant(const char* text) {
  StringRecord* s = newString(text);
  Object* v = stringToVariant(s);
  unlockString(s);
  return v;
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Each row is checked against all five conversions. Double 1e10 clamps to INT32_MAX. Double NaN
// gives Integer 0 yet Boolean true, because NaN compares unequal to 0.0. Boolean true made from -1
// reads back as 1, since booleanToVariant keeps only whether the value is nonzero.
const Row kRows[] = {
    {"Integer 42", [] { return intToVariant(42); }, 42, 42.0, true, "42", false},
    {"Integer -7", [] { return intToVariant(-7); }, -7, -7.0, true, "-7", false},
    {"Integer 0", [] { return intToVariant(0); }, 0, 0.0, false, "0", false},
    {"Integer min", [] { return intToVariant(INT32_MIN); }, INT32_MIN, -2147483648.0, true,
     "-2147483648", false},
    // An Integer keeps every digit where a Double of its value takes the
    // exponent form.
    {"Integer 1000001", [] { return intToVariant(1000001); }, 1000001, 1000001.0, true, "1000001",
     false},
    {"Double 1000001", [] { return doubleToVariant(1000001); }, 1000001, 1000001.0, true,
     "1.000001e+06", false},
    {"Integer max", [] { return intToVariant(INT32_MAX); }, INT32_MAX, 2147483647.0, true,
     "2147483647", false},
    {"Double -2.7", [] { return doubleToVariant(-2.7); }, -2, -2.7, true, "-2.7", false},
    {"Double 2.5", [] { return doubleToVariant(2.5); }, 2, 2.5, true, "2.5", false},
    {"Double 0", [] { return doubleToVariant(0.0); }, 0, 0.0, false, "0", false},
    {"Double 1e10", [] { return doubleToVariant(1e10); }, INT32_MAX, 1e10, true, "1.000000e+10",
     false},
    {"Double -1e300", [] { return doubleToVariant(-1e300); }, INT32_MIN, -1e300, true,
     "-1.000000e+300", false},
    {"Double NaN", [] { return doubleToVariant(kNaN); }, 0, kNaN, true, "nan", false},
    {"String 3.9abc", [] { return textVariant("3.9abc"); }, 3, 3.9, false, "3.9abc", false},
    {"String TRUE", [] { return textVariant("TRUE"); }, 0, 0.0, true, "TRUE", false},
    {"String yes", [] { return textVariant("yes"); }, 0, 0.0, false, "yes", false},
    {"String 1", [] { return textVariant("1"); }, 1, 1.0, true, "1", false},
    // Read as StringVal reads, whatever the locale's separators.
    {"String 1,5", [] { return textVariant("1,5"); }, 1, 1.0, false, "1,5", false},
    {"String &hff", [] { return textVariant("&hff"); }, 255, 255.0, false, "&hff", false},
    {"String  -12e2x", [] { return textVariant("  -12e2x"); }, -1200, -1200.0, false, "  -12e2x",
     false},
    {"String 1e20", [] { return textVariant("1e20"); }, INT32_MAX, 1e20, false, "1e20", false},
    {"String empty", [] { return stringToVariant(nullptr); }, 0, 0.0, false, "", false},
    {"Boolean true", [] { return booleanToVariant(-1); }, 1, 1.0, true, "True", false},
    {"Boolean false", [] { return booleanToVariant(0); }, 0, 0.0, false, "False", false},
    {"Null", [] { return getNilVariant(); }, 0, 0.0, false, "", true},
    {"Object nil", [] { return objectToVariant(nullptr); }, 0, 0.0, false, "", true},
};

// Exact equality, except that two NaNs count as equal; NaN == NaN is false, so the NaN row would
// otherwise always fail.
bool sameDouble(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

TEST_F(VariantTest, ConversionTable) {
  for (const Row& r : kRows) {
    Object* v = r.make();
    // Null and nil-object rows expect one report after each of the four scalar conversions; every
    // other row expects none.
    const std::vector<std::string> expected =
        r.numbersRaise ? std::vector<std::string>{kMismatch} : std::vector<std::string>{};
    // takeReports follows each conversion, so a raise is pinned to the conversion that made it and
    // does not leak into the next check.
    EXPECT_EQ(variantToInt(v), r.toInt) << r.source;
    EXPECT_EQ(takeReports(), expected) << r.source << " to Integer";
    EXPECT_TRUE(sameDouble(variantToDouble(v), r.toDouble)) << r.source;
    EXPECT_EQ(takeReports(), expected) << r.source << " to Double";
    EXPECT_EQ(variantToBoolean(v), int32_t(r.toBoolean)) << r.source;
    EXPECT_EQ(takeReports(), expected) << r.source << " to Boolean";
    EXPECT_EQ(takeText(variantToString(v)), r.toString) << r.source;
    EXPECT_EQ(takeReports(), expected) << r.source << " to String";
    // Only an object variant converts to an object (a nil one to nil).
    const bool isObject = VarType(v) == kVariantObject;
    // Every row expects nil here: the nil-object row holds nil and gives it back without a raise,
    // while every other kind raises and returns the nil default.
    EXPECT_EQ(variantToObject(v), nullptr) << r.source;
    EXPECT_EQ(takeReports(),
              isObject ? std::vector<std::string>{} : std::vector<std::string>{kMismatch})
        << r.source << " to Object";
    // Drops the count from make; a String or object variant releases its held reference through
    // the finalizer.
    unlockObject(v);
  }
}

TEST_F(VariantTest, KindsAndTheirQueries) {
  // The kind values are the VariantKind numbers: 2 Integer, 5 Double, 8 String, 11 Boolean, 13
  // Object, 1 Null.
  const struct {
    Object* (*make)();
    int32_t kind;
    bool numeric, null;
  } cases[] = {
      {[] { return intToVariant(1); }, 2, true, false},
      {[] { return doubleToVariant(1.5); }, 5, true, false},
      {[] { return textVariant("12"); }, 8, false, false},  // digits, still a string
      {[] { return booleanToVariant(1); }, 11, false, false},
      {[] { return objectToVariant(nullptr); }, 13, false, false},
      {[] { return getNilVariant(); }, 1, false, true},
  };
  for (const auto& c : cases) {
    Object* v = c.make();
    EXPECT_EQ(VarType(v), c.kind);
    EXPECT_EQ(IsNumeric(v), int32_t(c.numeric)) << c.kind;
    EXPECT_EQ(IsNull(v), int32_t(c.null)) << c.kind;
    unlockObject(v);
  }
  // A nil pointer has kind 0, so it is neither numeric nor Null, and these queries raise nothing.
  EXPECT_EQ(VarType(nullptr), 0);
  EXPECT_EQ(IsNumeric(nullptr), 0);
  EXPECT_EQ(IsNull(nullptr), 0);
}

TEST_F(VariantTest, HeldReferencesAreLockedAndReleasedWithTheVariant) {
  Str text("abc");
  Object* s = stringToVariant(text);
  // Two counts: the Str's own and the lock stringToVariant takes for the variant.
  EXPECT_EQ(text.count(), 2);
  StringRecord* same = variantToString(s);
  EXPECT_EQ(same, text.get()) << "a string variant hands out its own string";
  unlockString(same);

  Object* target = newObjectNamed("Object");
  Object* o = objectToVariant(target);
  EXPECT_EQ(target->refCount, 2);
  Object* got = variantToObject(o);
  EXPECT_EQ(got, target);
  // variantToObject locks its result for the caller, so the count stays raised until got is
  // unlocked.
  EXPECT_EQ(target->refCount, 3);
  unlockObject(got);

  unlockObject(s);
  unlockObject(o);
  // Releasing each variant runs the finalizer, which drops its lock on the held string or object
  // and leaves only the test's own references.
  EXPECT_EQ(text.count(), 1);
  EXPECT_EQ(target->refCount, 1);
  unlockObject(target);
}

TEST_F(VariantTest, ANilVariantRaisesNilObjectException) {
  EXPECT_EQ(variantToInt(nullptr), 0);
  EXPECT_EQ(variantToDouble(nullptr), 0.0);
  EXPECT_EQ(variantToBoolean(nullptr), 0);
  EXPECT_EQ(variantToString(nullptr), nullptr);
  EXPECT_EQ(variantToObject(nullptr), nullptr);
  // Each of the five conversions raises once on a nil variant and returns its type's default.
  EXPECT_EQ(takeReports(), std::vector<std::string>(5, "raise NilObjectException"));
}

}  // namespace
}  // namespace quil::testing
