// Finds the application carried by this program, loads, links and
// relocates it, and calls its entry routine.
#pragma once

namespace quil {

// Returns true when the application ran; false when it could not be loaded
// (the reason has then been shown in a message box and nothing of it ran).
bool loadAndRunApplication();

}  // namespace quil
