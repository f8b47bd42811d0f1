// The run-time's native window classes: "KQWindow" for top-level windows and
// "KQ_Pane" for custom-drawn child panes, each window carrying its pane in 4
// extra bytes.
#pragma once

namespace quil {

// Registers both classes once; later calls do nothing.
void registerWindowClasses();

}  // namespace quil
