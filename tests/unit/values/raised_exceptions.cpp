/*
 * Collects what the value tests raise. startRecordingRaises sends failed-assertion reports to
 * recordRaise, which keeps a raise as the newest live object's class name and any other report as
 * prefixed text. takeRaised hands the collected reports over.
 */
#include "raised_exceptions.h"

#include "runtime/objects/class_registry.h"
#include "runtime/objects/object_model.h"
#include "runtime/startup/block_allocator.h"
#include "runtime/startup/failed_assertion.h"

namespace quil::testing {

namespace {

std::vector<std::string> gRaised;

// Other failed assertions are recorded by their text.
void recordRaise(const char* text) {
  const Object* newest = liveObjectsHead();
  const bool isRaise = std::string(text).find("win32exception") != std::string::npos;
  gRaised.push_back(isRaise && newest ? cText(newest->cls->name) : std::string("assertion: ") + text);
}

}  // namespace

void startRecordingRaises() {
  initBlockAllocator();
  registerBuiltInClasses();
  setFailedAssertionHandler(&recordRaise);
  gRaised.clear();
}

std::vector<std::string> takeRaised() {
  std::vector<std::string> r;
  // The swap leaves gRaised empty, so each report is taken only once.
  r.swap(gRaised);
  return r;
}

}  // namespace quil::testing
