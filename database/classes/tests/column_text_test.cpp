// Column values as the database classes give them as text, and the date
// texts DateValue reads and writes.
#include "database/classes/column_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace quil::db {
namespace {

// Passes the value's bytes in the machine's own byte order, together with the given type code.
template <typename T>
std::string textOfMachine(uint8_t type, T value) {
  uint8_t bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  return columnText({type, bytes, sizeof(T)});
}

// Writes each field as two bytes, high byte first, so 2024 becomes 0x07, 0xE8.
std::string textOfFields(uint8_t type, std::vector<uint16_t> fields) {
  std::vector<uint8_t> bytes;
  for (uint16_t f : fields) bytes.push_back(uint8_t(f >> 8)), bytes.push_back(uint8_t(f));
  return columnText({type, bytes.data(), uint32_t(bytes.size())});
}

TEST(ColumnText, NumbersAndFlags) {
  EXPECT_EQ(textOfMachine<int16_t>(2, -12), "-12");
  // The largest int32 prints whole.
  EXPECT_EQ(textOfMachine<int32_t>(3, 2147483647), "2147483647");
  EXPECT_EQ(textOfMachine<uint8_t>(12, 1), "true");
  EXPECT_EQ(textOfMachine<uint8_t>(12, 0), "false");
  // Type 0 with no bytes reads as empty text.
  EXPECT_EQ(columnText({0, nullptr, 0}), "");
  EXPECT_EQ(textOfMachine<int32_t>(11, 5), "");  // a type without a text
}

TEST(ColumnText, DoublesReadBackExactly) {
  // Each double's text must parse back to the same value, while 0.1 still comes out as the short
  // "0.1".
  for (double d :
       {0.1, 1.0 / 3, 123456789.123456789, -2.5e-300, 1e21, std::numeric_limits<double>::max()}) {
    const std::string text = textOfMachine<double>(7, d);
    EXPECT_EQ(std::stod(text), d) << text;
  }
  EXPECT_EQ(textOfMachine<double>(7, 0.1), "0.1");
  EXPECT_EQ(std::stof(textOfMachine<float>(6, 0.3f)), 0.3f);
}

TEST(ColumnText, DatesTimesAndTimestamps) {
  EXPECT_EQ(textOfFields(8, {2024, 2, 9}), "2024-02-09");
  EXPECT_EQ(textOfFields(9, {7, 5, 0}), "07:05:00");
  EXPECT_EQ(textOfFields(10, {1999, 12, 31, 23, 59, 58}), "1999-12-31 23:59:58");
  // An out-of-range field, month 13 here or hour 24 below, turns the whole value into the zero
  // text of its type.
  EXPECT_EQ(textOfFields(8, {2024, 13, 1}), "0-00-00");
  EXPECT_EQ(textOfFields(9, {24, 0, 0}), "00:00:00");
  EXPECT_EQ(columnText({8, nullptr, 0}), "0-00-00");  // too short for its fields
}

TEST(ColumnText, TextsKeepTheirBytes) {
  const char bytes[] = {'a', 0, 'b'};
  // An embedded zero byte stays in the text.
  EXPECT_EQ(columnText({5, reinterpret_cast<const uint8_t*>(bytes), 3}), std::string(bytes, 3));
  // Only the given length counts, so one byte of "a\0b" reads as "a".
  EXPECT_EQ(columnText({14, reinterpret_cast<const uint8_t*>(bytes), 1}), "a");
}

TEST(DateFields, ReadsDatesTimesAndBoth) {
  struct Case {
    const char* text;
    bool ok;
    DateFields want;
  } cases[] = {
      {"2001-02-03", true, {2001, 2, 3, 0, 0, 0}},
      {"  2001-02-03 10:30:05 ", true, {2001, 2, 3, 10, 30, 5}},
      {"10:30:05", true, {0, 0, 0, 10, 30, 5}},  // a time on its own is no longer zeros
      {" 10:30:05", true, {0, 0, 0, 10, 30, 5}},
      {"2001-02", false, {}},
      {"2001-02-03 10:30", false, {}},
      {"x-1-2", false, {}},
      {"2001-02-03-04", false, {}},
      {"", false, {}},
  };
  // Failing texts are checked only for the result, and their fields aren't compared.
  for (const Case& c : cases) {
    DateFields got;
    ASSERT_EQ(parseDateFields(c.text, &got), c.ok) << c.text;
    if (!c.ok) continue;
    EXPECT_EQ(got.year, c.want.year) << c.text;
    EXPECT_EQ(got.month, c.want.month) << c.text;
    EXPECT_EQ(got.day, c.want.day) << c.text;
    EXPECT_EQ(got.hour, c.want.hour) << c.text;
    EXPECT_EQ(got.minute, c.want.minute) << c.text;
    EXPECT_EQ(got.second, c.want.second) << c.text;
  }
}

TEST(DateFields, WrittenTextReadsBack) {
  DateFields d{2024, 3, 4, 5, 6, 7};
  // Written texts don't pad fields with zeros, and parseDateFields still reads them back.
  EXPECT_EQ(dateFieldsText(d), "2024-3-4 5:6:7");
  DateFields back;
  ASSERT_TRUE(parseDateFields(dateFieldsText(d), &back));
  EXPECT_EQ(back.day, 4);
  EXPECT_EQ(back.second, 7);
  DateFields timeOnly{0, 0, 0, 13, 45, 0};
  // A zero date writes only a space before the time, which parses back as a time alone with year
  // 0.
  EXPECT_EQ(dateFieldsText(timeOnly), " 13:45:0");
  ASSERT_TRUE(parseDateFields(dateFieldsText(timeOnly), &back));
  EXPECT_EQ(back.hour, 13);
  EXPECT_EQ(back.year, 0);
}

}  // namespace
}  // namespace quil::db
