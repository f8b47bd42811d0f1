// Raising language exceptions through compiled code. The unwinder walks the
// saved frame pointers outwards from the raise; behind every return address
// into compiled code it reads the call-site marker (argument slots to release,
// whether the caller's catch clauses apply) and the calling routine's frame
// map (catch clauses, string and object locals). The first catch clause whose
// class the exception is an instance of receives it in the frame's slot at
// -4, and execution resumes at the handler in that frame.
#pragma once
#include <string>

#include "class_record.h"

namespace quil {

// Never returns: resumes at a handler, or ends the process when nothing
// catches the exception. The exception is borrowed and locked for its
// journey; with `adopt` the caller's own reference travels instead (for
// exceptions the run-time creates just to raise them).
[[noreturn]] void raiseThroughCompiledCode(Object* exception, bool adopt = false);

// What an uncaught exception shows: entry 4 of the application's message
// table with "%1" replaced by the exception's class name. Set by start-up.
void setUncaughtExceptionMessage(const std::string& messageWithPlaceholder);

}  // namespace quil
