// The language's strings are bytes in the system's ANSI code page; the
// system's locale services speak UTF-16. These convert between the two.
#pragma once
#include <string>

namespace quil {

std::string ansiFromWide(const std::wstring& text);
std::wstring wideFromAnsi(const char* bytes, int length);

}  // namespace quil
