// Finds the application carried by this program, loads, links and
// relocates it, and calls its entry routine.
#pragma once

namespace quil {

// Returns true when the application ran; false when it could not be loaded
// (the reason has then been shown in a message box and nothing of it ran).
bool loadAndRunApplication();

// Fills the call chains of plug-in members once the plug-ins have
// registered (called by start-up; empties the deferred list).
void resolveDeferredLinks();

}  // namespace quil
