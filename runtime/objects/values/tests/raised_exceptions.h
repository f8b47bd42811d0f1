// What the run-time raised during a test. Without an application image a
// raise reports a failed assertion and returns; while the report is made the
// new exception is the newest live object, which tells its class.
#pragma once
#include <string>
#include <vector>

namespace quil::testing {

// Sets up the block allocator and starts recording raises (class names).
void startRecordingRaises();

// The class names raised since the last call, oldest first.
std::vector<std::string> takeRaised();

}  // namespace quil::testing
