// Reading a date typed in the user's locale: "3/15/2024", "15.3.24",
// "March 15, 2024", "Freitag, 15. März 2024", "2024年3月15日".
//
// The text is read as at most three tokens: runs of digits, and one run of
// letters naming the month. The locale's short-date picture gives the order
// of numeric month, day and year. Work is done in UTF-16 so that the
// locale's letters (accented or double-byte) are letters and the system's
// comparison ignores their case.
#include "date_parsing.h"

#include <windows.h>

#include <string>
#include <vector>

#include "date_calendar.h"
#include "date_pictures.h"
#include "date_system_time.h"

namespace quil {

namespace {

constexpr int kMaxTokens = 3;
constexpr int64_t kNumberCeiling = 1000000000;  // larger runs of digits are no date anyway

struct Token {
  bool isMonthName;
  int64_t value;  // the number, or the month 1 to 12
  size_t length;  // characters in the text
};

bool isDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

bool sameIgnoringCase(const std::wstring& a, const std::wstring& b) {
  return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.data(), int(a.size()), b.data(),
                        int(b.size())) == CSTR_EQUAL;
}

// Abbreviations such as "juil." are typed with or without their point.
std::wstring withoutTrailingPoint(std::wstring name) {
  if (!name.empty() && name.back() == L'.') name.pop_back();
  return name;
}

// 1 to 12 for a full or abbreviated month name of the locale; 0 otherwise.
int monthNamed(const std::wstring& word) {
  for (int m = 0; m < 12; ++m)
    if (sameIgnoringCase(word, userLocaleText(LOCALE_SMONTHNAME1 + m)) ||
        sameIgnoringCase(word, withoutTrailingPoint(userLocaleText(LOCALE_SABBREVMONTHNAME1 + m))))
      return m + 1;
  return 0;
}

// 1 to 12 when the word begins exactly one full month name ("Sept"), else 0:
// "jui" begins both "juin" and "juillet" and names neither.
int monthBegunBy(const std::wstring& word) {
  int found = 0;
  for (int m = 0; m < 12; ++m) {
    const std::wstring name = userLocaleText(LOCALE_SMONTHNAME1 + m);
    if (word.size() >= name.size() || !sameIgnoringCase(word, name.substr(0, word.size())))
      continue;
    if (found) return 0;
    found = m + 1;
  }
  return found;
}

// Day names ("Friday", "Fri") are skipped, so long dates read back.
bool isDayName(const std::wstring& word) {
  for (int d = 0; d < 7; ++d)
    if (sameIgnoringCase(word, userLocaleText(LOCALE_SDAYNAME1 + d)) ||
        sameIgnoringCase(word, withoutTrailingPoint(userLocaleText(LOCALE_SABBREVDAYNAME1 + d))))
      return true;
  return false;
}

// The tokens of the text; false when a word that should name the month names
// none.
bool readTokens(const std::wstring& text, std::vector<Token>* tokens) {
  bool haveMonthName = false;
  for (size_t i = 0; i < text.size() && tokens->size() < kMaxTokens;) {
    size_t end = i;
    if (isDigit(text[i])) {
      int64_t value = 0;
      for (; end < text.size() && isDigit(text[end]); ++end)
        value = value >= kNumberCeiling ? value : value * 10 + (text[end] - L'0');
      tokens->push_back({false, value, end - i});
    } else if (IsCharAlphaW(text[i])) {
      while (end < text.size() && IsCharAlphaW(text[end]) && !isDigit(text[end])) ++end;
      const std::wstring word = text.substr(i, end - i);
      // Words of one or two letters separate tokens, like punctuation.
      // Whole names come first, so that the French "mar." (Tuesday) is a
      // day rather than the beginning of "mars".
      if (word.size() > 2 && !haveMonthName) {
        int month = monthNamed(word);
        const bool dayName = !month && isDayName(word);
        if (!month && !dayName) month = monthBegunBy(word);
        if (!month && !dayName) return false;
        if (month) {
          tokens->push_back({true, month, word.size()});
          haveMonthName = true;
        }
      }
    } else {
      end = i + 1;
    }
    i = end;
  }
  return true;
}

int64_t currentCentury() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return now.wYear / 100 * 100;
}

// A year of one or two digits lies in the current century.
int64_t fullYear(const Token& t) { return t.length > 2 ? t.value : currentCentury() + t.value; }

// Month, day and year of the text; false when the text holds no real date.
bool readDate(const std::wstring& text, int64_t* year, int64_t* month, int64_t* day) {
  std::vector<Token> tokens;
  if (!readTokens(text, &tokens) || tokens.size() < kMaxTokens) return false;
  const std::wstring order = dateFieldOrder(userLocaleText(LOCALE_SSHORTDATE));
  const Token* byField[3] = {};  // month, day, year
  std::vector<const Token*> numbers;
  for (const Token& t : tokens) {
    if (t.isMonthName)
      byField[0] = &t;
    else
      numbers.push_back(&t);
  }
  if (byField[0]) {
    const bool dayFirst = order.find(L'd') < order.find(L'y');
    byField[1] = numbers[dayFirst ? 0 : 1];
    byField[2] = numbers[dayFirst ? 1 : 0];
  } else {
    for (int i = 0; i < kMaxTokens; ++i)
      byField[order[size_t(i)] == L'M' ? 0 : order[size_t(i)] == L'd' ? 1 : 2] = numbers[size_t(i)];
  }
  *month = byField[0]->value;
  *day = byField[1]->value;
  *year = fullYear(*byField[2]);
  return *year >= kFirstCalendarYear && *year <= kLastCalendarYear && *month >= 1 && *month <= 12 &&
         *day >= 1 && *day <= daysInMonth(*year, int(*month));
}

}  // namespace

bool localDateTicks(std::wstring text, int64_t* ticks) {
  // Digits of every script ("２０２４") read as ASCII digits.
  if (!text.empty()) {
    std::wstring folded(text.size(), L'\0');
    if (FoldStringW(MAP_FOLDDIGITS, text.data(), int(text.size()), &folded[0],
                    int(folded.size())) == int(text.size()))
      text = folded;
  }
  int64_t year, month, day;
  if (!readDate(text, &year, &month, &day)) return false;
  SYSTEMTIME now;
  GetLocalTime(&now);
  CalendarFields f = calendarFieldsOf(now);
  f.year = int32_t(year);
  f.month = int32_t(month);
  f.day = int32_t(day);
  return ticksFromCalendar(f, ticks);
}

}  // namespace quil
