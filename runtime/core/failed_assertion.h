// The report of a failed internal check: a message box naming the check's
// number and where it sits, with OK to carry on and Cancel to quit. Carrying
// on is an answer a user can choose because many checks guard bookkeeping
// that the program survives; Cancel ends the process at once. Each check is
// a site of the registry (assertion_sites.def), which fixes what it shows.
#pragma once
#include <cstdint>

#include "assertion_sites.h"

namespace quil {

// The report's buffer, terminating zero included; longer texts are cut.
constexpr int kFailedAssertionTextSize = 256;

// Shows the report of the check at `site`. Returns when the user presses OK;
// Cancel ends the process with exit code 0 and does not return.
void reportFailedAssertion(AssertionSite site);

// Writes the report's text for `site`, or for check `number` at `source`
// (null: no source name) and `line`, into `out` (kFailedAssertionTextSize
// bytes) and returns its length.
int formatFailedAssertion(char* out, AssertionSite site);
int formatFailedAssertion(char* out, int16_t number, const char* source, int32_t line);

// What is done with a report's text. The default shows the message box and
// quits on Cancel; tests install their own to observe reports without one.
using FailedAssertionHandler = void (*)(const char* text);

// Installs `handler` (null: the default) and returns the one it replaces.
FailedAssertionHandler setFailedAssertionHandler(FailedAssertionHandler handler);

// The default handler.
void showFailedAssertionBox(const char* text);

}  // namespace quil
