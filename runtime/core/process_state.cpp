#include "process_state.h"

namespace quil {

// Filled by the Windows entry point and the image loader; read everywhere.
ProcessState gProcess;

}  // namespace quil
