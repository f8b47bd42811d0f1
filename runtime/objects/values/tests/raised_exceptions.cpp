/*
 * Records what the run-time raised by installing a failed-assertion handler that appends one
 * string per report to a shared list. startRecordingRaises must run before the code under test.
 * takeRaised hands the list over and leaves it empty for the next check.
 */
#include "raised_exceptions.h"

#include "runtime/core/block_allocator.h"
#include "runtime/core/class_registry.h"
#include "runtime/core/failed_assertion.h"
#include "runtime/core/object_model.h"
#include "runtime/objects/language_classes.h"

namespace quil::testing {

namespace {

std::vector<std::string> gRaised;

// Other failed assertions are recorded by their text.
void recordRaise(const char* text) {
  // A report whose text mentions win32exception counts as a raise and is recorded by the class
  // name of the newest live object. Any other report, or a raise with no live object, is recorded
  // as "assertion: " followed by its text.
  const Object* newest = liveObjectsHead();
  const bool isRaise = std::string(text).find("win32exception") != std::string::npos;
  gRaised.push_back(isRaise && newest ? cText(newest->cls->name)
                                      : std::string("assertion: ") + text);
}

}  // namespace

void startRecordingRaises() {
  initBlockAllocator();
  registerLanguageClasses();
  setFailedAssertionHandler(&recordRaise);
  gRaised.clear();
}

std::vector<std::string> takeRaised() {
  std::vector<std::string> r;
  r.swap(gRaised);
  return r;
}

}  // namespace quil::testing
