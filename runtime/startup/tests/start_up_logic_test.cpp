// The start-up pieces that need no application: settings, the command line
// and periodic tasks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/core/application_settings.h"
#include "runtime/core/periodic_tasks.h"
#include "runtime/startup/command_line.h"

namespace quil {
namespace {

TEST(SettingsCount, EveryLengthClassAndSign) {
  struct Case {
    std::vector<uint8_t> bytes;
    int32_t value;
  } cases[] = {
      {{0x00}, 0},
      {{0x3F}, 63},
      {{0x7F}, -63},
      {{0x40}, 0},                    // negative zero is zero
      {{0x80 | 0x01, 0x01}, 1 + 64},  // two bytes: 6 + 7 bits
      {{0xFF, 0x7F}, -(63 + (127 << 6))},
      {{0x80, 0x80, 0x01}, 1 << 13},  // three bytes
      {{0x80, 0x80, 0x80, 0x01}, 1 << 20},
      {{0x80, 0x80, 0x80, 0x80, 0x01}, 1 << 27},
      {{0xBF, 0xFF, 0xFF, 0xFF, 0x0F}, INT32_MAX},
      {{0xC0, 0x80, 0x80, 0x80, 0x10}, INT32_MIN},  // magnitude 0x80000000 is not negated
      {{0x80, 0x80, 0x80, 0x80, 0x10}, INT32_MIN},
  };
  for (const Case& c : cases) {
    size_t pos = 0;
    int32_t v = 12345;
    ASSERT_TRUE(readSettingsCount(c.bytes.data(), c.bytes.size(), &pos, &v)) << c.value;
    EXPECT_EQ(v, c.value);
    EXPECT_EQ(pos, c.bytes.size()) << c.value;
  }
  // A continuation flag on the last byte runs past the data.
  const uint8_t cut[] = {0x80, 0x81};
  size_t pos = 0;
  int32_t v = 0;
  EXPECT_FALSE(readSettingsCount(cut, sizeof cut, &pos, &v));
}

std::vector<uint8_t> settingsBytes() {
  std::vector<uint8_t> b = {7, 0, 0, 0, 1, 0, 0, 0, 14};  // header, two big-endian numbers
  auto str = [&](const std::string& s) {
    b.push_back(uint8_t(s.size()));
    b.insert(b.end(), s.begin(), s.end());
  };
  b.push_back(2);  // file types
  str("Text");
  str("TEXT");
  str("");
  str("txt;text");
  str("Data");
  str("DATA");
  str("ab");
  str("dat");
  b.push_back(4);  // messages
  str("one");
  b.push_back(0x41);  // a negative count reads as the empty string
  str("three");
  str("Uncaught %1.");
  b.push_back(1);  // multiple-document flag
  str("Frame");
  return b;
}

TEST(ApplicationSettings, ParsesEveryPart) {
  const std::vector<uint8_t> b = settingsBytes();
  ApplicationSettings s;
  ASSERT_TRUE(parseApplicationSettings(b.data(), b.size(), &s));
  EXPECT_EQ(s.header, 7);
  EXPECT_EQ(s.number1, 1u);
  EXPECT_EQ(s.scriptCode, 14u);
  ASSERT_EQ(s.fileTypes.size(), 2u);
  EXPECT_EQ(s.fileTypes[0].code2, "????");
  EXPECT_EQ(s.fileTypes[1].code2, "ab  ");
  EXPECT_EQ(s.fileTypes[0].extensions, "txt;text");
  EXPECT_EQ(messageTableEntry(s, 1), "one");
  EXPECT_EQ(messageTableEntry(s, 2), "");
  EXPECT_EQ(messageTableEntry(s, 4), "Uncaught %1.");
  EXPECT_EQ(messageTableEntry(s, 5), "");
  EXPECT_TRUE(s.multipleDocument);
  EXPECT_EQ(s.frameCaption, "Frame");
}

TEST(ApplicationSettings, RefusesEveryTruncation) {
  const std::vector<uint8_t> b = settingsBytes();
  for (size_t n = 0; n < b.size(); ++n) {
    ApplicationSettings s;
    EXPECT_FALSE(parseApplicationSettings(b.data(), n, &s)) << "cut at " << n;
  }
  // A string whose count runs past the data.
  std::vector<uint8_t> bad = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0x3F, 'x'};
  ApplicationSettings s;
  EXPECT_FALSE(parseApplicationSettings(bad.data(), bad.size(), &s));
}

TEST(CommandLine, SplitsIntoDocuments) {
  struct Case {
    const char* line;
    std::vector<std::string> args;
  } cases[] = {
      {"", {}},
      {"   ", {}},
      {"\"a b\" c", {"a b", "c"}},
      {"  one   two ", {"one", "two"}},
      {"\"unterminated quote", {"unterminated quote"}},
      {"\"\" x", {"", "x"}},
      {"a\"b c", {"a\"b", "c"}},
  };
  for (const Case& c : cases) EXPECT_EQ(splitCommandLine(c.line), c.args) << c.line;
}

TEST(CommandLine, ArgumentsFollowTheProgramPath) {
  struct Case {
    const char* line;
    const char* arguments;
  } cases[] = {
      {"app.exe", ""},
      {"app.exe \"a b\" c", "\"a b\" c"},
      {"\"C:\\My Apps\\app.exe\" x", "x"},
      {"app.exe    ", "   "},  // spaces stay: they are not an empty line
      {"\"unterminated", ""},
  };
  for (const Case& c : cases) EXPECT_STREQ(argumentsOf(c.line), c.arguments) << c.line;
}

TEST(PeriodicTasks, PeriodsOneAndTenRunAsOften) {
  uint32_t now = 100;
  PeriodicTasks tasks([&] { return now; });
  int fast = 0, slow = 0;
  tasks.add(1, [&] { ++fast; });
  tasks.add(10, [&] { ++slow; });
  for (int pass = 0; pass < 40; ++pass) {
    tasks.runDue();
    ++now;  // one unit (16 ms) per pass
  }
  EXPECT_EQ(fast, 39);  // due from the second pass on, every pass
  EXPECT_EQ(slow, 3);   // at most every 10 units
  EXPECT_EQ(tasks.unitsUntilNextDue(), 0u);
}

TEST(PeriodicTasks, NewestFirstStampedAfterRunningAndRemovable) {
  uint32_t now = 0;
  PeriodicTasks tasks([&] { return now; });
  std::vector<std::string> order;
  const int a = tasks.add(2, [&] {
    order.push_back("a");
    now += 5;
  });  // a slow task
  tasks.add(2, [&] { order.push_back("b"); });
  now = 2;
  tasks.runDue();
  EXPECT_EQ(order, (std::vector<std::string>{"b", "a"}));
  // a ran at 2 and finished at 7: it is stamped 7, due again at 9.
  now = 8;
  order.clear();
  tasks.runDue();
  EXPECT_EQ(order, (std::vector<std::string>{"b"}));
  EXPECT_EQ(tasks.unitsUntilNextDue(), 1u);
  tasks.remove(a);
  now = 100;
  order.clear();
  tasks.runDue();
  EXPECT_EQ(order, (std::vector<std::string>{"b"}));
}

}  // namespace
}  // namespace quil
