// The data-exchange layer: the Clipboard class. Start-up calls this once the
// built-in classes are registered; later calls do nothing.
#pragma once

namespace quil {

void installExchangeClasses();

}  // namespace quil
