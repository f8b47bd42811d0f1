// Date strings and parseDate in the user's locale. CTest runs this program
// once per locale, with the locale generated under the build folder and the
// environment naming it (LOCPATH, LANG, LC_ALL, TZ); QUIL_TEST_LOCALE and
// QUIL_TEST_UTC_OFFSET say what the run expects, so a locale that failed to
// take effect fails the run instead of testing en-US again.
#include <windows.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "raised_exceptions.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/object_model.h"
#include "runtime/core/string_record.h"

namespace quil {
namespace {

enum Field { kYear, kMonth, kDay, kHour, kMinute, kSecond };
enum Form { kShortDate, kLongDate, kAbbreviatedDate, kShortTime, kLongTime };

std::string expectedLocale() {
  const char* v = std::getenv("QUIL_TEST_LOCALE");
  return v ? v : "en-US";
}

// Source text (UTF-8) in the ANSI code page, as the language's strings hold it.
std::string ansi(const char* utf8) {
  wchar_t wide[256];
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide, 256);
  char out[512];
  const int m = WideCharToMultiByte(CP_ACP, 0, wide, n, out, sizeof out, nullptr, nullptr);
  return m > 0 ? std::string(out, size_t(m - 1)) : std::string();
}

std::string take(String* s) {
  std::string text(cText(s), size_t(stringLength(s)));
  unlockString(s);
  return text;
}

int64_t fileTimeTicks(const FILETIME& ft) {
  return int64_t((uint64_t(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
}

class LocaleDates : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::startRecordingRaises(); }
  void TearDown() override { EXPECT_TRUE(testing::takeRaised().empty()); }
  // Tables name the locale each row belongs to; rows of other locales are
  // not this run's.
  static bool mine(const char* locale) { return expectedLocale() == locale; }
};

TEST_F(LocaleDates, TheRunHasTheLocaleAndTimeZoneItAskedFor) {
  wchar_t name[LOCALE_NAME_MAX_LENGTH];
  GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH);
  char narrow[LOCALE_NAME_MAX_LENGTH];
  WideCharToMultiByte(CP_ACP, 0, name, -1, narrow, sizeof narrow, nullptr, nullptr);
  ASSERT_EQ(std::string(narrow), expectedLocale());

  // A new Date holds local time: its distance from the system's UTC clock is
  // the zone's offset.
  const char* offset = std::getenv("QUIL_TEST_UTC_OFFSET");
  ASSERT_NE(offset, nullptr);
  FILETIME utc;
  GetSystemTimeAsFileTime(&utc);
  Object* now = newObjectNamed("Date");
  const double localSeconds = dateTotalSecondsGetter(now);
  SYSTEMTIME epoch = {1904, 1, 0, 1, 0, 0, 0, 0};
  FILETIME epochTime;
  SystemTimeToFileTime(&epoch, &epochTime);
  const double utcSeconds = double(fileTimeTicks(utc) - fileTimeTicks(epochTime)) / 1e7;
  EXPECT_NEAR(localSeconds - utcSeconds, std::atoi(offset) * 60.0, 5.0);
  unlockObject(now);
}

TEST_F(LocaleDates, DateStringsFollowTheLocale) {
  const struct {
    const char* locale;
    Form form;
    const char* text;  // UTF-8 here; compared in the ANSI code page
  } cases[] = {
      {"en-US", kShortDate, "3/15/2024"},
      {"en-US", kLongDate, "Friday, March 15, 2024"},
      {"en-US", kAbbreviatedDate, "Fri, Mar 15, 2024"},
      {"en-US", kShortTime, "2:05 PM"},
      {"en-US", kLongTime, "2:05:09 PM"},
      {"de-DE", kShortDate, "15.3.2024"},
      {"de-DE", kLongDate, "Freitag, 15. März 2024"},
      {"de-DE", kAbbreviatedDate, "Fr., 15. März 2024"},  // the system's abbreviated forms
      {"de-DE", kShortTime, "14:05"},
      {"de-DE", kLongTime, "14:05:09"},
      {"ja-JP", kShortDate, "2024/3/15"},
      {"ja-JP", kLongDate, "2024年3月15日金曜日"},
      {"ja-JP", kLongTime, "14:05:09"},
      {"fr-FR", kLongDate, "vendredi 15 mars 2024"},
  };
  Object* d = newObjectNamed("Date");
  const int values[] = {2024, 3, 15, 14, 5, 9};
  for (int f = kYear; f <= kSecond; ++f) dateFieldSetter(d, f, values[f]);
  int checked = 0;
  for (const auto& c : cases) {
    if (!mine(c.locale)) continue;
    EXPECT_EQ(take(dateStringGetter(d, c.form)), ansi(c.text)) << c.locale << " form " << c.form;
    ++checked;
  }
  EXPECT_GT(checked, 0) << "no date strings for " << expectedLocale();
  unlockObject(d);
}

struct ParseCase {
  const char* locale;
  const char* text;      // UTF-8
  int year, month, day;  // year 0: not a date
};

const ParseCase kParseCases[] = {
    {"en-US", "3/15/2024", 2024, 3, 15},
    {"en-US", "03/15/24", 2024, 3, 15},  // two digits: the current century
    {"en-US", "March 15, 2024", 2024, 3, 15},
    {"en-US", "mar 15 2024", 2024, 3, 15},
    {"en-US", "Friday, March 15, 2024", 2024, 3, 15},  // the long form reads back
    {"en-US", "Fri, Mar 15, 2024", 2024, 3, 15},
    {"en-US", "June 4, 2024", 2024, 6, 4},
    {"en-US", "July 4, 2024", 2024, 7, 4},
    {"en-US", "Sept 5 2024", 2024, 9, 5},  // the beginning of one name
    {"en-US", "2/29/2004", 2004, 2, 29},
    {"en-US", "12/31/30827", 30827, 12, 31},
    {"en-US", "2/29/2003", 0, 0, 0},  // the system would take it as 1 March
    {"en-US", "4/31/2024", 0, 0, 0},
    {"en-US", "13/1/2024", 0, 0, 0},
    {"en-US", "0/10/2024", 0, 0, 0},
    {"en-US", "3/0/2024", 0, 0, 0},
    {"en-US", "1/1/1600", 0, 0, 0},
    {"en-US", "1/1/99999999999", 0, 0, 0},
    {"en-US", "3/15", 0, 0, 0},
    {"en-US", "Ju 4 2024", 0, 0, 0},  // two letters separate, leaving two numbers
    {"en-US", "Foo 15, 2024", 0, 0, 0},
    {"en-US", "", 0, 0, 0},
    {"de-DE", "15.3.2024", 2024, 3, 15},
    {"de-DE", "15.03.24", 2024, 3, 15},
    {"de-DE", "15. März 2024", 2024, 3, 15},
    {"de-DE", "15. MÄRZ 2024", 2024, 3, 15},
    {"de-DE", "Freitag, 15. März 2024", 2024, 3, 15},
    {"de-DE", "1. Mai 2024", 2024, 5, 1},
    {"de-DE", "4. Juli 2024", 2024, 7, 4},
    {"de-DE", "29.2.2003", 0, 0, 0},
    {"de-DE", "31.4.2024", 0, 0, 0},
    {"de-DE", "3/15/2024", 0, 0, 0},  // day 3 of month 15
    {"ja-JP", "2024/3/15", 2024, 3, 15},
    {"ja-JP", "24/3/15", 2024, 3, 15},
    {"ja-JP", "2024年3月15日", 2024, 3, 15},
    {"ja-JP", "2024年3月15日金曜日", 2024, 3, 15},
    {"ja-JP", "２０２４／３／１５", 2024, 3, 15},  // full-width digits
    {"ja-JP", "2003/2/29", 0, 0, 0},
    {"ja-JP", "3/15/2024", 0, 0, 0},
    {"fr-FR", "4 juillet 2024", 2024, 7, 4},
    {"fr-FR", "4 JUILLET 2024", 2024, 7, 4},
    {"fr-FR", "4 juil. 2024", 2024, 7, 4},
    {"fr-FR", "4 juin 2024", 2024, 6, 4},
    {"fr-FR", "1 février 2024", 2024, 2, 1},
    {"fr-FR", "4 jui 2024", 0, 0, 0},  // the beginning of juin and of juillet
    {"fr-FR", "15/03/2024", 2024, 3, 15},
};

TEST_F(LocaleDates, ParseDateReadsTheLocalesDates) {
  int checked = 0;
  for (const ParseCase& c : kParseCases) {
    if (!mine(c.locale)) continue;
    ++checked;
    const std::string text = ansi(c.text);
    String* s = newString(text.data(), int32_t(text.size()));
    Object* old = newObjectNamed("Date");
    lockObject(old);  // our own reference, to see the variable's released
    Object* variable = old;
    SYSTEMTIME now;
    GetLocalTime(&now);
    const int32_t ok = parseDate(s, &variable);
    unlockString(s);
    if (c.year == 0) {
      EXPECT_EQ(ok, 0) << c.text;
      EXPECT_EQ(variable, old) << c.text;
      EXPECT_EQ(old->refCount, 2) << c.text;
    } else {
      EXPECT_EQ(ok, 1) << c.text;
      ASSERT_NE(variable, old) << c.text;
      EXPECT_EQ(old->refCount, 1) << c.text;
      EXPECT_EQ(dateFieldGetter(variable, kYear), c.year) << c.text;
      EXPECT_EQ(dateFieldGetter(variable, kMonth), c.month) << c.text;
      EXPECT_EQ(dateFieldGetter(variable, kDay), c.day) << c.text;
      // The time of day is the current one.
      const int minutes =
          dateFieldGetter(variable, kHour) * 60 + dateFieldGetter(variable, kMinute);
      const int nowMinutes = now.wHour * 60 + now.wMinute;
      EXPECT_TRUE(minutes == nowMinutes || minutes == (nowMinutes + 1) % 1440) << c.text;
      unlockObject(variable);
    }
    unlockObject(old);
  }
  EXPECT_GT(checked, 0) << "no dates to read for " << expectedLocale();
}

TEST_F(LocaleDates, LongAndAbbreviatedDatesReadBack) {
  for (int month = 1; month <= 12; ++month) {
    Object* d = newObjectNamed("Date");
    const int values[] = {2023, month, 28, 12, 0, 0};
    for (int f = kYear; f <= kSecond; ++f) dateFieldSetter(d, f, values[f]);
    for (Form form : {kShortDate, kLongDate, kAbbreviatedDate}) {
      String* text = dateStringGetter(d, form);
      Object* variable = nullptr;
      EXPECT_EQ(parseDate(text, &variable), 1) << cText(text);
      if (variable) {
        EXPECT_EQ(dateFieldGetter(variable, kMonth), month) << cText(text);
        EXPECT_EQ(dateFieldGetter(variable, kDay), 28) << cText(text);
        EXPECT_EQ(dateFieldGetter(variable, kYear), 2023) << cText(text);
      }
      unlockObject(variable);
      unlockString(text);
    }
    unlockObject(d);
  }
}

TEST_F(LocaleDates, ParseDateRefusesMissingArguments) {
  Object* variable = nullptr;
  EXPECT_EQ(parseDate(nullptr, &variable), 0);
  EXPECT_EQ(variable, nullptr);
  String* s = newString("1/2/2003");
  EXPECT_EQ(parseDate(s, nullptr), 0);
  unlockString(s);
}

}  // namespace
}  // namespace quil
