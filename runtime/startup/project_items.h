// The project items of the application description: pictures, the menu bar,
// movies, the application settings, module-level objects, sounds, cursors and
// databases, each made into what the rest of the run-time uses.
#pragma once
#include <cstdint>

#include "runtime/core/application_state.h"

namespace quil {

// `items` points at the item count I, followed by I entry pointers (0 for an
// empty slot). Fills state->items (by item number) and state->settings.
void createProjectItems(const uint32_t* items, ApplicationState* state);

}  // namespace quil
