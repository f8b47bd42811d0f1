// The description reader natively, under the sanitizers: the integer
// encoding, a whole body, and damaged bodies refused without a read past the
// end.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "description_builder.h"
#include "ui/window_description.h"

namespace quil {
namespace {

using testing::DescriptionBuilder;

struct IntegerCase {
  std::vector<uint8_t> bytes;
  int32_t value;
};

// As the cases show, in the first byte bit 7 means more bytes follow, bit 6 is the sign and the
// low six bits are the magnitude. Each later byte adds seven bits. For example, 0x4A is sign set
// with magnitude 10, giving -10, and 0xBF 0x01 is 63 + (1 << 6) = 127.
TEST(DescriptionInteger, DecodesTheDocumentedExamples) {
  const IntegerCase cases[] = {
      {{0x00}, 0},
      {{0x40}, 0},  // negative zero
      {{0x7F}, -63},
      {{0x80, 0x01}, 64},
      {{0x15}, 21},
      {{0x4A}, -10},
      {{0xBF, 0x01}, 127},
      // 0x80000000 with the sign bit stays 0x80000000.
      {{0xC0, 0x80, 0x80, 0x80, 0x10}, int32_t(0x80000000u)},
      {{0xBF, 0xFF, 0xFF, 0xFF, 0x1F}, -1},  // magnitude 0xFFFFFFFF wraps to -1
  };
  for (const IntegerCase& c : cases) {
    uint32_t pos = 0;
    // v starts at a value no case expects, so a reader that fails to write it is caught.
    int32_t v = 12345;
    DescriptionFault fault = DescriptionFault::kNone;
    ASSERT_TRUE(readDescriptionInteger(c.bytes.data(), uint32_t(c.bytes.size()), &pos, &v, &fault))
        << int(c.bytes[0]);
    EXPECT_EQ(v, c.value);
    // The reader must consume exactly the integer's bytes.
    EXPECT_EQ(pos, c.bytes.size());
  }
}

TEST(DescriptionInteger, RefusesOversizedAndCutIntegers) {
  const std::vector<uint8_t> sixBytes = {0x81, 0x80, 0x80, 0x80, 0x80, 0x00};
  // The fifth byte starts at bit 27 (6 + 3 × 7), so 0x20 there sets bit 32, past 32 bits.
  const std::vector<uint8_t> beyond32Bits = {0x80, 0x80, 0x80, 0x80, 0x20};
  // Both bytes ask for more, and the input ends.
  const std::vector<uint8_t> cut = {0x80, 0x80};
  struct Case {
    const std::vector<uint8_t>* bytes;
    DescriptionFault fault;
  } cases[] = {{&sixBytes, DescriptionFault::kOversizedInteger},
               {&beyond32Bits, DescriptionFault::kOversizedInteger},
               {&cut, DescriptionFault::kTruncated}};
  for (const Case& c : cases) {
    // A copy of exactly the bytes, so the sanitizer sees any read past them.
    std::unique_ptr<uint8_t[]> copy(new uint8_t[c.bytes->size()]);
    std::memcpy(copy.get(), c.bytes->data(), c.bytes->size());
    uint32_t pos = 0;
    int32_t v = 0;
    DescriptionFault fault = DescriptionFault::kNone;
    EXPECT_FALSE(readDescriptionInteger(copy.get(), uint32_t(c.bytes->size()), &pos, &v, &fault));
    EXPECT_EQ(fault, c.fault);
  }
}

// A window of class 3 with two properties, two controls and one binding.
DescriptionBuilder sampleBody() {
  DescriptionBuilder d;
  // The layout is the property count, then the class index, then the pairs, then the control
  // count, and each control is its class, its property count and its pairs.
  d.integer(2).integer(3).pair("Title", "Main").pair("Width", "300");
  d.integer(2);
  d.integer(4).integer(2).pair("Name", "Canvas1").pair("Left", "10");
  d.integer(5).integer(1).pair("Name", "Button1");
  // One binding: source 0, target 1, binder class 6, then the source part "Value" and an empty
  // target part.
  d.integer(1).integer(0).text("x").integer(1).text("").integer(6).text("Value").text("");
  return d;
}

TEST(WindowDescription, ReadsEveryPart) {
  const DescriptionBuilder d = sampleBody();
  WindowDescription w;
  // A class table of 7 makes indexes 3, 4, 5 and 6 valid.
  ASSERT_EQ(parseWindowDescription(d.bytes.data(), uint32_t(d.bytes.size()), 7, &w),
            DescriptionFault::kNone);
  EXPECT_EQ(w.classIndex, 3);
  ASSERT_EQ(w.properties.size(), 2u);
  EXPECT_EQ(w.properties[0].name, "Title");
  EXPECT_EQ(w.properties[1].value, "300");
  ASSERT_EQ(w.controls.size(), 2u);
  EXPECT_EQ(w.controls[0].classIndex, 4);
  EXPECT_EQ(w.controls[0].properties[1].value, "10");
  EXPECT_EQ(w.controls[1].properties[0].value, "Button1");
  ASSERT_EQ(w.bindings.size(), 1u);
  EXPECT_EQ(w.bindings[0].source, 0);
  EXPECT_EQ(w.bindings[0].target, 1);
  EXPECT_EQ(w.bindings[0].binderClass, 6);
  EXPECT_EQ(w.bindings[0].sourcePart, "Value");
  EXPECT_EQ(w.bindings[0].targetPart, "");
}

TEST(WindowDescription, EmptyWindowEndsWithTwoZeroBytes) {
  DescriptionBuilder d;
  // The property count, class 0, the control count and the binding count are all zero; class 0 is
  // valid with a table of 1.
  d.integer(0).integer(0).integer(0).integer(0);
  WindowDescription w;
  ASSERT_EQ(parseWindowDescription(d.bytes.data(), uint32_t(d.bytes.size()), 1, &w),
            DescriptionFault::kNone);
  EXPECT_TRUE(w.controls.empty());
}

TEST(WindowDescription, EveryCutIsRefusedWithoutReadingPastIt) {
  const DescriptionBuilder d = sampleBody();
  // Every prefix, from empty to one byte short of the body, must be refused.
  for (uint32_t n = 0; n < d.bytes.size(); ++n) {
    std::unique_ptr<uint8_t[]> copy(new uint8_t[n + 1]);
    std::memcpy(copy.get(), d.bytes.data(), n);
    WindowDescription w;
    EXPECT_NE(parseWindowDescription(copy.get(), n, 7, &w), DescriptionFault::kNone) << n;
    // A refused parse leaves no partial result behind.
    EXPECT_TRUE(w.controls.empty() && w.properties.empty());
  }
}

TEST(WindowDescription, RefusesBadIndexesAndCounts) {
  struct Case {
    const char* what;
    DescriptionBuilder body;
    DescriptionFault fault;
  };
  std::vector<Case> cases;
  {
    DescriptionBuilder d;
    // With a table of 7, index 7 is already past the end.
    d.integer(0).integer(7).integer(0).integer(0);
    cases.push_back({"window class past the table", d, DescriptionFault::kBadClassIndex});
  }
  {
    DescriptionBuilder d;
    d.integer(0).integer(-1).integer(0).integer(0);
    cases.push_back({"negative window class", d, DescriptionFault::kBadClassIndex});
  }
  {
    DescriptionBuilder d;
    d.integer(0).integer(1).integer(1).integer(9).integer(0).integer(0);
    cases.push_back({"control class past the table", d, DescriptionFault::kBadClassIndex});
  }
  {
    DescriptionBuilder d;
    d.integer(0).integer(1).integer(0).integer(1);
    d.integer(0).text("").integer(0).text("").integer(100).text("").text("");
    cases.push_back({"binder class past the table", d, DescriptionFault::kBadClassIndex});
  }
  {
    DescriptionBuilder d;
    d.integer(-1).integer(1).integer(0).integer(0);
    cases.push_back({"negative property count", d, DescriptionFault::kNegativeCount});
  }
  {
    DescriptionBuilder d;
    // A count that the remaining bytes cannot hold is refused as too large, not read item by item.
    d.integer(0).integer(1).integer(0x7FFFFFFF).integer(0);
    cases.push_back({"more controls than bytes", d, DescriptionFault::kCountTooLarge});
  }
  {
    DescriptionBuilder d;
    d.integer(0).integer(1).integer(0).integer(0);
    // Each of the four zero integers is one byte, so index 3 is the binding count.
    d.bytes[3] = 0x81;  // binding count continues past the end
    cases.push_back({"integer cut at the end", d, DescriptionFault::kTruncated});
  }
  {
    DescriptionBuilder d;
    // The 50 stands where the first property's name length is read and claims more bytes than
    // remain.
    d.integer(1).integer(1).integer(50).text("x");
    cases.push_back({"string longer than the body", d, DescriptionFault::kTruncated});
  }
  for (Case& c : cases) {
    WindowDescription w;
    EXPECT_EQ(parseWindowDescription(c.body.bytes.data(), uint32_t(c.body.bytes.size()), 7, &w),
              c.fault)
        << c.what;
  }
}

TEST(PropertyText, IntegersBooleansAndGeometry) {
  const struct {
    const char* text;
    int32_t value;
  } integers[] = {{"42", 42},
                  {"  -17px", -17},
                  {"+8", 8},
                  {"", 0},
                  {"abc", 0},
                  {"2147483647", INT32_MAX},
                  {"99999999999", INT32_MAX},
                  {"-2147483648", INT32_MIN},
                  {"-99999999999", INT32_MIN}};
  // Leading spaces and a plus sign are accepted, parsing stops at the first non-digit, empty or
  // non-numeric text gives 0, and values outside 32 bits saturate at INT32_MAX or INT32_MIN.
  for (const auto& c : integers) EXPECT_EQ(parseIntegerText(c.text), c.value) << c.text;
  EXPECT_TRUE(parseBooleanText("True"));
  EXPECT_TRUE(parseBooleanText("tRUE"));
  // Only the whole word true, in any case, counts; a trailing space or 1 does not.
  EXPECT_FALSE(parseBooleanText("True "));
  EXPECT_FALSE(parseBooleanText("1"));
  // Geometry is clamped to the signed 16-bit range.
  EXPECT_EQ(clampToGeometry(parseIntegerText("70000")), 32767);
  EXPECT_EQ(clampToGeometry(-70000), -32768);
  EXPECT_EQ(clampToGeometry(120), 120);
}

}  // namespace
}  // namespace quil
