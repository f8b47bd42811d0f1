// Helpers of the text encoding tests: byte strings written as hex with
// quoted ASCII runs, their display, the reference files, string records.
#pragma once
#include <string>
#include <vector>

#include "runtime/core/string_record.h"

namespace quil::testing {

// "1B '$B' 24 22" -> ESC $ B 0x24 0x22: two hex digits a byte, or a run of
// ASCII between single quotes.
std::string bytes(const char* notation);

// A file of the reference folder (the test's working directory), whole.
std::string readReferenceFile(const char* name);

// "" when equal; otherwise where two texts of lines first differ, in hex
// (hexBytes).
std::string firstDifferentLine(const std::string& actual, const std::string& expected);

StringRecord* newStringOf(const std::string& s);
// The bytes of a string record ("" for nil).
std::string bytesOf(const StringRecord* s);

// Sets up the block allocator and the built-in classes, and counts failed-assertion reports (a
// raise is reported that way in a process without compiled code) instead of showing them.
void initTextEncodingTests();
int failedAssertionCount();

}  // namespace quil::testing
