// The run-time's process-wide owned resources: things that must be released
// when the run ends, at teardown or when an uncaught exception ends the
// process (the trace file, later device handles and media layers).
#pragma once

namespace quil {

class OwnedResource {
 public:
  virtual ~OwnedResource() = default;
};

// Takes ownership.
void addOwnedResource(OwnedResource* resource);
// Destroys every owned resource, newest first, until none is left (a
// resource's destructor may add or destroy others).
void destroyOwnedResources();

}  // namespace quil
