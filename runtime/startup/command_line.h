// Splitting the command line into the documents to open: spaces separate
// arguments, runs of spaces are skipped, and an argument that starts with a
// double quote runs to the next double quote (or the end) without the quotes.
#pragma once
#include <string>
#include <vector>

namespace quil {

std::vector<std::string> splitCommandLine(const std::string& text);

// The text after the program's path in a whole process command line: the
// path (quoted or not) and the one space behind it are dropped, so that
// further spaces stay part of the arguments.
const char* argumentsOf(const char* processCommandLine);

}  // namespace quil
