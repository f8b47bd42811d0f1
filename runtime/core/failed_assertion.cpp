#include "failed_assertion.h"

#include <windows.h>

#include <algorithm>
#include <charconv>
#include <cstring>

namespace quil {

namespace {

// Builds the text piece by piece, cutting at the end of the buffer. Numbers
// go through std::to_chars: the C library's formatting differs between the
// system's msvcrt builds, and the report must read the same everywhere.
class TextBuilder {
 public:
  explicit TextBuilder(char* out) : out_(out) { out_[0] = '\0'; }

  TextBuilder& text(const char* s) {
    const size_t room = size_t(kFailedAssertionTextSize - 1 - length_);
    const size_t n = std::min(std::strlen(s), room);
    std::memcpy(out_ + length_, s, n);
    length_ += int(n);
    out_[length_] = '\0';
    return *this;
  }

  TextBuilder& number(int32_t value) {
    char digits[12];
    const auto result = std::to_chars(digits, digits + sizeof digits - 1, value);
    *result.ptr = '\0';
    return text(digits);
  }

  int length() const { return length_; }

 private:
  char* out_;
  int length_ = 0;
};

FailedAssertionHandler gHandler = showFailedAssertionBox;

}  // namespace

int formatFailedAssertion(char* out, int16_t number, const char* source, int32_t line) {
  return TextBuilder(out)
      .text("Failed Assertion: ")
      .number(number)
      .text(
          "\nPress OK to Continue\nPress Cancel to Quit.\n\n"
          "Please report what caused this error\nalong with the information below.\n\n ")
      .text(source ? source : "")
      .text(" : ")
      .number(line)
      .length();
}

void showFailedAssertionBox(const char* text) {
  // No owner: the report must appear whatever state the application's
  // windows are in. Cancel is the default button so that a stray Enter
  // does not carry on past a broken check unnoticed.
  if (MessageBoxA(nullptr, text, "", MB_OKCANCEL | MB_ICONERROR | MB_DEFBUTTON2) == IDCANCEL)
    ExitProcess(0);
}

FailedAssertionHandler setFailedAssertionHandler(FailedAssertionHandler handler) {
  const FailedAssertionHandler previous = gHandler;
  gHandler = handler ? handler : showFailedAssertionBox;
  return previous;
}

int formatFailedAssertion(char* out, AssertionSite site) {
  const AssertionSiteFigures& figures = figuresOf(site);
  return formatFailedAssertion(out, figures.number, figures.source, figures.line);
}

void reportFailedAssertion(AssertionSite site) {
  char text[kFailedAssertionTextSize];
  formatFailedAssertion(text, site);
  gHandler(text);
}

}  // namespace quil
