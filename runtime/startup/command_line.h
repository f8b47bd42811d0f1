// Splitting the command line into the documents to open: spaces separate
// arguments, runs of spaces are skipped, and an argument that starts with a
// double quote runs to the next double quote (or the end) without the quotes.
#pragma once
#include <string>
#include <vector>

namespace quil {

std::vector<std::string> splitCommandLine(const std::string& text);

}  // namespace quil
