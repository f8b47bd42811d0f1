#include "number_text_properties.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "runtime/objects/values/number_format.h"
#include "runtime/objects/values/number_text.h"

namespace quil {
namespace {

const NumberSeparators kSeparatorChoices[] = {
    {".", ","},
    {",", "."},
    {"", ""},
    {"<>", "'''"},
};

std::string show(double x) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", x);
  return text;
}

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::string cForm(const char* form, int precision, double x) {
  char text[2048];
  std::snprintf(text, sizeof text, form, precision, x);
  return text;
}

// The plain text by the C library: %.6e, or %.7f without trailing zeros.
std::string referenceNumberText(double x) {
  if (std::isnan(x)) return "nan";
  if (x == 0) return "0";
  const double e = std::fabs(x);
  if (e > 1000000.0 || e < 0.00001) return cForm("%.*e", 6, x);
  std::string t = cForm("%.*f", 7, x);
  while (t.back() == '0') t.pop_back();
  if (t.back() == '.') t.pop_back();
  return t;
}

double readBytes(const uint8_t* p) {
  double x;
  std::memcpy(&x, p, sizeof x);
  return x;
}

// A text read as a number must agree with strtod, except where strtod reads
// more than the grammar allows (hexadecimal, "inf", "nan"): there it must
// agree with strtod on the text cut before that letter.
std::string checkTextToNumber(const uint8_t* data, size_t n) {
  // A buffer of exactly n bytes, so that the sanitizer sees any read past it.
  std::unique_ptr<char[]> text(new char[n ? n : 1]);
  std::memcpy(text.get(), data, n);
  const double got = textToNumber(text.get(), n);

  if (n > 1 && text[0] == '&') {
    int base = 0;
    switch (text[1]) {
      case 'B':
      case 'b':
        base = 2;
        break;
      case 'H':
      case 'h':
        base = 16;
        break;
      case 'O':
      case 'o':
        base = 8;
        break;
      default:
        break;
    }
    unsigned long long value = 0;
    for (size_t i = 2; base && i < n; ++i) {
      const char c = text[i];
      int d = 99;
      if (c >= '0' && c <= '9') d = c - '0';
      if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
      if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
      if (d < base) value = (value * unsigned(base) + unsigned(d)) & 0xFFFFFFFFull;
    }
    const double want = value >= 0x80000000ull ? double(value) - 4294967296.0 : double(value);
    if (!sameBits(got, want)) return "radix text: want " + show(want) + ", got " + show(got);
    return "";
  }

  std::string terminated(text.get(), n);  // strtod stops at a 0 byte, as the grammar does
  char* end = nullptr;
  std::strtod(terminated.c_str(), &end);
  const size_t used = size_t(end - terminated.c_str());
  const size_t cut = terminated.find_first_of("xXiInN");
  if (cut < used) terminated.resize(cut);
  const double want = std::strtod(terminated.c_str(), nullptr);
  if (!sameBits(got, want)) {
    return "text \"" + std::string(text.get(), n) + "\": want " + show(want) + ", got " + show(got);
  }
  return "";
}

// Any number through any format: no fault, and a result no longer than the
// format and the digits of a double can account for.
std::string checkAnyFormat(const uint8_t* data, size_t n) {
  if (n < 9) return "";
  const NumberSeparators& s = kSeparatorChoices[data[0] % 4];
  const double x = readBytes(data + 1);
  const size_t length = n - 9;
  std::unique_ptr<char[]> format(new char[length ? length : 1]);
  std::memcpy(format.get(), data + 9, length);
  const std::string out = formatNumber(x, format.get(), length, s);
  const size_t bound = (2 * length + 320) * (1 + s.thousands.size() + s.decimal.size());
  if (out.size() > bound) {
    return "format \"" + std::string(format.get(), length) + "\" of " + show(x) + " wrote " +
           std::to_string(out.size()) + " bytes";
  }
  return "";
}

// The plain text against the C library's forms, its locale variant, and
// reading it back as strtod reads it.
std::string checkNumberText(const uint8_t* data, size_t n) {
  if (n < 8) return "";
  const double x = readBytes(data);
  char buffer[kNumberTextCapacity];
  const std::string got(buffer, numberToText(x, buffer));
  const std::string want = referenceNumberText(x);
  if (got != want) return "text of " + show(x) + ": want " + want + ", got " + got;

  std::string local = want;
  const size_t point = local.find('.');
  if (point != std::string::npos) local.replace(point, 1, "<>");
  if (numberToLocaleText(x, "<>") != local) return "locale text of " + show(x);

  const double back = textToNumber(got.data(), got.size());
  // "inf" and "nan" are no numbers to read.
  const double wantBack = std::isfinite(x) ? std::strtod(want.c_str(), nullptr) : 0;
  if (!sameBits(back, wantBack)) return "reading back " + got + " gives " + show(back);
  return "";
}

// "0.000" and "0.000e+00" are exactly %.3f and %.3e, for any number of
// placeholders; grouping only adds separators.
std::string checkCForms(const uint8_t* data, size_t n) {
  if (n < 10) return "";
  double x = readBytes(data);
  if (!std::isfinite(x)) return "";
  if (x == 0) x = 0;  // the C forms write "-0"; formats treat -0 as 0
  const int decimals = data[8] % 40;
  const bool scientific = data[9] & 1;
  std::string pattern = decimals ? "0." + std::string(size_t(decimals), '0') : "0";
  std::string grouped = "#,##" + pattern;
  if (scientific) {
    pattern += "e+00";
    grouped += "e+00";
  }
  const NumberSeparators english{".", ","};
  const std::string got = formatNumber(x, pattern.data(), pattern.size(), english);
  const std::string want = cForm(scientific ? "%.*e" : "%.*f", decimals, x);
  if (got != want) return "\"" + pattern + "\" of " + show(x) + ": want " + want + ", got " + got;

  std::string ungrouped = formatNumber(x, grouped.data(), grouped.size(), english);
  for (size_t at; (at = ungrouped.find(',')) != std::string::npos;) ungrouped.erase(at, 1);
  if (ungrouped != want) return "\"" + grouped + "\" of " + show(x) + " gives " + ungrouped;
  return "";
}

}  // namespace

std::string checkNumberTextProperties(const uint8_t* data, size_t n) {
  if (n == 0) return "";
  switch (data[0] % 4) {
    case 0:
      return checkTextToNumber(data + 1, n - 1);
    case 1:
      return checkAnyFormat(data + 1, n - 1);
    case 2:
      return checkNumberText(data + 1, n - 1);
    default:
      return checkCForms(data + 1, n - 1);
  }
}

}  // namespace quil
