#include "number_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "runtime/base/case_fold.h"

namespace quil {
namespace {

constexpr std::string_view kScientificWord = "Scientific";
constexpr std::string_view kScientificPattern = "-#.000000E+";
constexpr size_t kNoPosition = std::string_view::npos;

// A double has at most 1074 decimals and 767 significant digits; digits
// asked for beyond that are zeros, which the trailing-zero rule removes
// again, so rendering stops here whatever the number of placeholders.
constexpr int kMaxRenderedDecimals = 1100;
// Sign, 309 integer digits, point, decimals (or the exponent).
constexpr size_t kRenderCapacity = 1 + 309 + 1 + kMaxRenderedDecimals + 8;

// Splits the format at ";" (not at "\;") into at most three sections and
// returns how many there are.
int splitSections(std::string_view format, std::string_view (&sections)[3]) {
  int count = 0;
  size_t start = 0;
  for (size_t i = 0; i <= format.size(); ++i) {
    if (i < format.size() && format[i] == '\\') {
      ++i;
      continue;
    }
    if (i == format.size() || format[i] == ';') {
      sections[count++] = format.substr(start, i - start);
      start = i + 1;
      if (count == 3) break;  // a fourth section is ignored
    }
  }
  return count;
}

// What a first pass over the pattern learns.
struct PatternFacts {
  int integerPlaceholders = 0;
  int decimalPlaceholders = 0;
  bool percent = false;
  bool grouping = false;
  bool writesSign = false;  // a "+" or "-" outside the exponent
  size_t exponentLetter = kNoPosition;
  int exponentPlaceholders = 0;
  int exponentZeros = 0;
  // Where a pattern without integer placeholders writes the integer digits:
  // before its decimal point, exponent letter or "%". A pattern with none of
  // them (and so without any placeholder) is plain text and writes none.
  size_t impliedDigitsAt = kNoPosition;
};

PatternFacts scanPattern(std::string_view pattern) {
  PatternFacts f;
  bool afterPoint = false;
  auto digitsGoHere = [&f](size_t i) {
    if (f.impliedDigitsAt == kNoPosition) f.impliedDigitsAt = i;
  };
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '\\') {
      ++i;
      continue;
    }
    if (f.exponentLetter != kNoPosition) {
      switch (c) {
        case '0':
          ++f.exponentZeros;
          [[fallthrough]];
        case '#':
          ++f.exponentPlaceholders;
          break;
        case '%':
          f.percent = true;
          break;
        case ',':
          f.grouping = true;
          break;
        case '+':
        case '-':
          if (i != f.exponentLetter + 1) f.writesSign = true;  // else the exponent's
          break;
        default:
          break;
      }
      continue;
    }
    switch (c) {
      case '#':
      case '0':
        ++(afterPoint ? f.decimalPlaceholders : f.integerPlaceholders);
        break;
      case '.':
        afterPoint = true;
        digitsGoHere(i);
        break;
      case '%':
        f.percent = true;
        digitsGoHere(i);
        break;
      case ',':
        f.grouping = true;
        break;
      case '+':
      case '-':
        f.writesSign = true;
        break;
      case 'e':
      case 'E':
        f.exponentLetter = i;
        digitsGoHere(i);
        break;
      default:
        break;
    }
  }
  return f;
}

// The number as the C forms %.Df or %.De render it, cut into its parts.
struct RenderedNumber {
  bool negative = false;  // only the "Scientific" word keeps the sign
  std::string_view integerDigits;
  std::string_view decimals;  // trailing zeros removed when D > 0
  char exponentSign = 0;
  std::string_view exponentDigits;
};

RenderedNumber render(double x, bool scientific, int decimalPlaceholders,
                      char (&buffer)[kRenderCapacity]) {
  const int precision = std::min(decimalPlaceholders, kMaxRenderedDecimals);
  const char* const end =
      std::to_chars(buffer, buffer + kRenderCapacity, x,
                    scientific ? std::chars_format::scientific : std::chars_format::fixed,
                    precision)
          .ptr;
  RenderedNumber n;
  const char* p = buffer;
  if (*p == '-') {
    n.negative = true;
    ++p;
  }
  const char* const e = std::find(p, end, 'e');
  const char* mantissaEnd = e;
  if (precision > 0) {
    while (mantissaEnd[-1] == '0') --mantissaEnd;  // the point stops this
  }
  const char* const point = std::find(p, mantissaEnd, '.');
  n.integerDigits = std::string_view(p, size_t(point - p));
  if (point != mantissaEnd)
    n.decimals = std::string_view(point + 1, size_t(mantissaEnd - point - 1));
  if (e != end) {
    n.exponentSign = e[1];
    n.exponentDigits = std::string_view(e + 2, size_t(end - e - 2));
  }
  return n;
}

// The second pass: writes what each pattern character stands for.
class PatternWriter {
 public:
  PatternWriter(const RenderedNumber& number, const PatternFacts& facts,
                const NumberSeparators& separators, bool negativeMark, bool positive,
                std::string& out)
      : n_(number),
        f_(facts),
        separators_(separators),
        negativeMark_(negativeMark),
        positive_(positive),
        out_(out) {}

  // Integer placeholder k of `count`: the digit at U - count + k, U being the
  // number of integer digits; the first one also takes every digit the
  // others have no room for. Outside the digits "0" writes 0, "#" nothing.
  void integerPlaceholder(int k, int count, char placeholder) {
    const long u = long(n_.integerDigits.size());
    if (k == 0 && n_.negative) out_ += '-';
    if (k == 0 && u > count) {
      for (long q = 0; q <= u - count; ++q) digit(n_.integerDigits[size_t(q)], u - q);
      return;
    }
    const long p = u - count + k;
    if (p >= 0) {
      digit(n_.integerDigits[size_t(p)], u - p);
    } else if (placeholder == '0') {
      digit('0', u - p);
    }
  }

  void decimalPlaceholder(int j, char placeholder) {
    if (size_t(j) < n_.decimals.size()) {
      out_ += n_.decimals[size_t(j)];
    } else if (placeholder == '0') {
      out_ += '0';
    }
  }

  void decimalPoint() {
    if (pointWritten_) return;
    out_ += separators_.decimal.empty() ? std::string_view(".") : separators_.decimal;
    pointWritten_ = true;
  }

  void sign(char c) {
    if (negativeMark_) {
      out_ += '-';
    } else if (c == '+' && positive_) {
      out_ += '+';
    }
  }

  // The letter, the exponent's sign and its digits. Returns 1 when the "+"
  // or "-" after the letter belonged to the exponent, else 0.
  size_t exponent(char letter, char next) {
    out_ += letter;
    char sign = n_.exponentSign;  // to_chars always writes one
    size_t consumed = 0;
    if (next == '+') {
      consumed = 1;
    } else if (next == '-') {
      consumed = 1;
      if (sign == '+') sign = 0;
    }
    if (sign) out_ += sign;
    if (f_.exponentPlaceholders == 0) {
      out_ += n_.exponentDigits;
      return consumed;
    }
    std::string_view digits = n_.exponentDigits;
    while (digits.size() > 1 && digits[0] == '0') digits.remove_prefix(1);
    for (int pad = f_.exponentZeros - int(digits.size()); pad > 0; --pad) out_ += '0';
    out_ += digits;
    return consumed;
  }

 private:
  // One integer digit; `remaining` counts it and the integer digits after it.
  void digit(char d, long remaining) {
    if (f_.grouping && written_ && remaining % 3 == 0) out_ += separators_.thousands;
    out_ += d;
    written_ = true;
  }

  const RenderedNumber& n_;
  const PatternFacts& f_;
  const NumberSeparators& separators_;
  const bool negativeMark_;
  const bool positive_;
  std::string& out_;
  bool written_ = false;
  bool pointWritten_ = false;
};

}  // namespace

std::string formatNumber(double x, const char* format, size_t formatLength,
                         const NumberSeparators& separators) {
  std::string out;
  if (!std::isfinite(x)) {
    char text[kNumberTextCapacity];
    out.assign(text, numberToText(x, text));
    return out;
  }
  if (x == 0) x = 0;  // -0 is 0

  const std::string_view formatText(format, formatLength);
  std::string_view pattern;
  bool negativeMark = false;
  bool minusInFront = false;
  if (equalFolded(format, formatLength, kScientificWord.data(), kScientificWord.size())) {
    pattern = kScientificPattern;  // x keeps its sign, rendered with the digits
  } else {
    std::string_view sections[3];
    const int count = splitSections(formatText, sections);
    if (x > 0) {
      pattern = sections[0];
    } else if (x < 0) {
      pattern = sections[count >= 2 ? 1 : 0];
      negativeMark = true;
      minusInFront = count < 2;
      x = -x;
    } else {
      pattern = sections[count >= 3 ? 2 : 0];
    }
  }

  const PatternFacts facts = scanPattern(pattern);
  if (facts.percent) x *= 100;
  if (!std::isfinite(x)) {
    out = negativeMark ? "-inf" : "inf";
    return out;
  }
  const bool scientific = facts.exponentLetter != kNoPosition;
  char buffer[kRenderCapacity];
  const RenderedNumber number = render(x, scientific, facts.decimalPlaceholders, buffer);

  out.reserve(pattern.size() * (1 + separators.thousands.size()) +
              number.integerDigits.size() * (1 + separators.thousands.size()) +
              separators.decimal.size() + number.exponentDigits.size() + 4);
  PatternWriter writer(number, facts, separators, negativeMark, x > 0, out);
  const bool impliedDigits = facts.integerPlaceholders == 0 && facts.impliedDigitsAt != kNoPosition;
  const bool writesNumber = facts.integerPlaceholders > 0 || impliedDigits;
  if (minusInFront && writesNumber && !facts.writesSign) out += '-';

  const int integerCount = impliedDigits ? 1 : facts.integerPlaceholders;
  int k = 0, j = 0;
  bool afterPoint = false;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (impliedDigits && i == facts.impliedDigitsAt) writer.integerPlaceholder(0, 1, '#');
    const char c = pattern[i];
    if (c == '\\') {
      if (i + 1 < pattern.size()) out += pattern[++i];
      continue;
    }
    if (scientific && i > facts.exponentLetter) {
      // Exponent placeholders were written with the letter.
      switch (c) {
        case '%':
        case '(':
        case ')':
          out += c;
          break;
        case '+':
        case '-':
          writer.sign(c);
          break;
        default:
          break;
      }
      continue;
    }
    switch (c) {
      case '#':
      case '0':
        if (afterPoint) {
          writer.decimalPlaceholder(j++, c);
        } else {
          writer.integerPlaceholder(k++, integerCount, c);
        }
        break;
      case '.':
        writer.decimalPoint();
        afterPoint = true;
        break;
      case '%':
      case '(':
      case ')':
        out += c;
        break;
      case '+':
      case '-':
        writer.sign(c);
        break;
      case 'e':
      case 'E':
        if (i == facts.exponentLetter) {
          i += writer.exponent(c, i + 1 < pattern.size() ? pattern[i + 1] : '\0');
        }
        break;
      default:
        break;
    }
  }
  return out;
}

}  // namespace quil
